#pragma once
// The page an empty GUI shows in place of a script that is missing: a
// title, then a text of paragraphs (ending in LF) wrapped to the page's
// width after spaces and path separators, so that a long path breaks
// between the names of its folders.
//
// GUI thread only.

#include "gui/graphics/AM_Rect.h"

#include <string>
#include <vector>

class AM_Context;

struct AM_NoticePage {
    // As wide as the smallest editor; as tall as the text needs, at least
    // as tall as that editor.
    static constexpr float kWidth = 400.0f;
    std::vector<std::string> lines; // the text's lines, empty ones included
    float height = 0.0f;            // the page's height in GUI units
};

// Lays out the text at the page's width in the page's font (it sets the
// context's font size).
AM_NoticePage AM_layoutNoticePage(AM_Context* context, const std::string& text);
// Draws the page's background, the title and the laid-out lines in bounds.
void AM_drawNoticePage(AM_Context* context, const AM_Rect& bounds, const std::string& title,
                       const AM_NoticePage& page);
