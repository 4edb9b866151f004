#pragma once
// The lines of a label's long text: wrapped at spaces to the box's width
// as a wrapped text block is drawn, and cut to the lines the box holds.
// A cut text ends its last shown line in "..."; a kept tail (the author
// under a patch's notes) stays in view below the cut, after a blank line.
//
// Pure; GUI thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The width of a one-line text in GUI units.
using AM_TextWidth = std::function<float(const char* text)>;

struct AM_LabelLines {
    // The lines before the tail (all of them without one) and the tail's.
    std::vector<std::string> head;
    std::vector<std::string> tail;
    size_t count() const { return head.size() + tail.size(); }
};

inline constexpr std::string_view kLabelEllipsis = "...";

// The text's lines at the width: CR, LF and their pairs end a line; a line
// breaks after the last space that lets it fit, or before the character
// that does not fit; a line holds at most kTextBoxLineChars bytes and
// whole UTF-8 characters. A character wider than the box ends the text.
// tailStart: where the kept tail begins in text (npos: none).
AM_LabelLines AM_wrapLabelText(std::string_view text, size_t tailStart, float width,
                               const AM_TextWidth& measure);

// What a box of `fit` lines shows of the lines: all of them when they fit;
// otherwise the first lines, the last of them shortened to end in "..."
// within the width, then a blank line and the tail when that leaves at
// least one line of the head, else the first `fit` lines of the whole.
std::vector<std::string> AM_cutLabelLines(const AM_LabelLines& lines, size_t fit, float width,
                                          const AM_TextWidth& measure);
