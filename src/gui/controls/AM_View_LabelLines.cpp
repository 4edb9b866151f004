#include "gui/controls/AM_View_LabelLines.h"

#include "gui/graphics/AM_Context.h"

namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of the character at `at`: a lead byte with the continuation
// bytes that follow it; any other byte alone.
size_t characterBytes(std::string_view text, size_t at)
{
    size_t n = 1;
    if (static_cast<unsigned char>(text[at]) >= 0xC0) {
        while (at + n < text.size() && n < 4 && isContinuation(text[at + n])) {
            ++n;
        }
    }
    return n;
}

std::vector<std::string> wrap(std::string_view text, float width, const AM_TextWidth& measure)
{
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < text.size() && lines.size() < static_cast<size_t>(kTextBoxMaxLines)) {
        const size_t start = p;
        std::string line;
        size_t lastSpace = std::string::npos;
        size_t afterSpace = 0;
        while (p < text.size()) {
            const char c = text[p];
            if (c == '\r' || c == '\n') {
                ++p;
                const char pair = c == '\r' ? '\n' : '\r';
                if (p < text.size() && text[p] == pair) {
                    ++p;
                }
                break;
            }
            const size_t n = characterBytes(text, p);
            if (line.size() + n > static_cast<size_t>(kTextBoxLineChars)) {
                break;
            }
            if (c == ' ') {
                lastSpace = line.size();
                afterSpace = p + 1;
            }
            line.append(text.substr(p, n));
            p += n;
            if (measure(line.c_str()) > width) {
                if (lastSpace != std::string::npos) {
                    line.resize(lastSpace);
                    p = afterSpace;
                } else {
                    line.resize(line.size() - n);
                    p -= n;
                }
                break;
            }
        }
        if (p == start) {
            break;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The line shortened until it fits the width with the ellipsis behind it:
// by whole words while a word stays, else by characters.
std::string withEllipsis(std::string line, float width, const AM_TextWidth& measure)
{
    for (;;) {
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        const std::string shown = line + std::string(kLabelEllipsis);
        if (line.empty() || measure(shown.c_str()) <= width) {
            return shown;
        }
        size_t cut = line.rfind(' ');
        if (cut == std::string::npos || line.find_first_not_of(' ') >= cut) {
            cut = line.size() - 1;
            while (cut > 0 && isContinuation(line[cut])) {
                --cut;
            }
        }
        line.resize(cut);
    }
}

} // namespace

AM_LabelLines AM_wrapLabelText(std::string_view text, size_t tailStart, float width,
                               const AM_TextWidth& measure)
{
    AM_LabelLines lines;
    if (tailStart >= text.size()) {
        lines.head = wrap(text, width, measure);
        return lines;
    }
    lines.head = wrap(text.substr(0, tailStart), width, measure);
    lines.tail = wrap(text.substr(tailStart), width, measure);
    return lines;
}

std::vector<std::string> AM_cutLabelLines(const AM_LabelLines& lines, size_t fit, float width,
                                          const AM_TextWidth& measure)
{
    std::vector<std::string> shown;
    if (lines.count() <= fit) {
        shown = lines.head;
        shown.insert(shown.end(), lines.tail.begin(), lines.tail.end());
        return shown;
    }
    if (fit == 0) {
        return shown;
    }
    // The head's lines, a blank line, the tail: at least one line of the
    // head, or the tail is not kept.
    const bool keepTail = !lines.tail.empty() && lines.tail.size() + 2 <= fit;
    const size_t headShown = keepTail ? fit - lines.tail.size() - 1 : fit;
    for (size_t i = 0; i < headShown; ++i) {
        shown.push_back(i < lines.head.size() ? lines.head[i]
                                              : lines.tail[i - lines.head.size()]);
    }
    shown.back() = withEllipsis(shown.back(), width, measure);
    if (keepTail) {
        shown.emplace_back();
        shown.insert(shown.end(), lines.tail.begin(), lines.tail.end());
    }
    return shown;
}
