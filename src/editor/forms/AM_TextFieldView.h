#pragma once
// An entry field on screen: its box, the lines of its text (scrolled so the
// caret stays in view), the selection, the caret, and which place of the
// text a point falls on. A multi-line field wraps its lines at spaces to
// the box's width (a word wider than the box is broken where it must) and
// only scrolls up and down; a single-line field scrolls sideways. GUI
// units; the font is the dialogs' size.
//
// GUI thread only.

#include "editor/forms/AM_TextField.h"
#include "gui/graphics/AM_Rect.h"

#include <string_view>
#include <vector>

class AM_AGG_Context;

class AM_TextFieldView {
public:
    AM_Rect box;
    float scrollX = 0;
    float scrollY = 0;

    // The area the text is drawn in (the box less its padding).
    AM_Rect inner() const;
    void draw(AM_AGG_Context& context, const AM_TextField& field, bool focused, bool caretOn) const;
    // The caret position for a point (GUI units).
    size_t hit(AM_AGG_Context& context, const AM_TextField& field, float x, float y) const;
    // Scrolls so the caret is inside the box.
    void keepCaretVisible(AM_AGG_Context& context, const AM_TextField& field);
    // Moves the caret up (-1) or down (+1) the drawn lines, keeping its
    // place across; at the first (last) line to the text's start (end).
    void moveLines(AM_AGG_Context& context, AM_TextField& field, int lines, bool extend) const;

    // A drawn line: text bytes [start, end), end before the line's LF or
    // where the line wraps (after the spaces that end it).
    struct Line {
        size_t start = 0;
        size_t end = 0;
        // The line ends the text's line (at its LF or the text's end).
        bool last = true;
    };
    // The drawn lines of the field's text.
    std::vector<Line> lines(AM_AGG_Context& context, const AM_TextField& field) const;
    // The drawn line that holds the caret position pos.
    static size_t lineOf(const std::vector<Line>& lines, size_t pos);
    bool contains(float x, float y) const
    {
        return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
    }

    // The width of a piece of text at the dialogs' font size.
    static float measure(AM_AGG_Context& context, std::string_view text);

private:
    // The top of line `line` (the first line is 0).
    float lineTop(const AM_TextField& field, int line) const;
};
