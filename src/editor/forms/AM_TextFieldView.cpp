#include "editor/forms/AM_TextFieldView.h"

#include "editor/forms/AM_FontSizeScope.h"
#include "editor/forms/AM_FormsDrawing.h"
#include "editor/forms/AM_FormsLook.h"
#include "gui/graphics/AM_AGG_Context.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace AM_FormsLook;

namespace {

// Lines are drawn in pieces, as the context draws at most 255 bytes a call.
constexpr size_t kPieceBytes = 200;

size_t pieceEnd(std::string_view line, size_t from)
{
    size_t end = std::min(line.size(), from + kPieceBytes);
    while (end > from && end < line.size() &&
           (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end;
}

} // namespace

float AM_TextFieldView::measure(AM_AGG_Context& context, std::string_view text)
{
    // Measured at the drawn pixel size: glyph advances are hinted per
    // size, and the caret has to sit where the drawn glyphs end.
    const std::string copy(text);
    const float size = AM_FontSettings::size();
    const float zoom = context.getZoom();
    AM_FontSettings::setSize(size * zoom);
    const float width = context.getTextWidth(copy.c_str()) / zoom;
    AM_FontSettings::setSize(size);
    return width;
}

AM_Rect AM_TextFieldView::inner() const
{
    return AM_Rect{box.x + kFieldPadding, box.y + 2, box.w - 2 * kFieldPadding, box.h - 4};
}

float AM_TextFieldView::lineTop(const AM_TextField& field, int line) const
{
    const AM_Rect in = inner();
    if (!field.multiLine()) {
        return in.y + (in.h - kLineHeight) * 0.5f;
    }
    return in.y + 1 + static_cast<float>(line) * kLineHeight - scrollY;
}

std::vector<AM_TextFieldView::Line> AM_TextFieldView::lines(AM_AGG_Context& c,
                                                            const AM_TextField& field) const
{
    AM_FontSizeScope font(c, kFontSize);
    const std::string& text = field.text();
    // Room for the caret behind the last glyph.
    const float width = inner().w - 2;
    std::vector<Line> out;
    size_t start = 0;
    while (true) {
        const size_t stop = field.lineEnd(start);
        if (!field.multiLine() || width <= 0) {
            out.push_back(Line{start, stop, true});
        } else {
            // Greedy: as many words as fit, the spaces after a word staying
            // on its line; a word wider than the box broken at a character.
            size_t from = start;
            while (true) {
                if (measure(c, std::string_view(text.data() + from, stop - from)) <= width) {
                    out.push_back(Line{from, stop, true});
                    break;
                }
                // The longest start that fits, and where its last space ends.
                size_t fit = from;
                size_t afterSpace = from;
                for (size_t p = field.nextBoundary(from); p > from && p <= stop;
                     p = field.nextBoundary(p)) {
                    if (measure(c, std::string_view(text.data() + from, p - from)) > width) {
                        break;
                    }
                    fit = p;
                    if (text[p - 1] == ' ') {
                        afterSpace = p;
                    }
                    if (p == stop) {
                        break;
                    }
                }
                size_t end = 0;
                if (fit > from && text[fit] == ' ') {
                    end = fit; // a whole word fits
                } else if (afterSpace > from) {
                    end = afterSpace;
                } else {
                    // One word wider than the box: broken, at least one character.
                    end = fit > from ? fit : field.nextBoundary(from);
                }
                // The spaces after a line's last word stay on that line.
                while (end < stop && text[end] == ' ') {
                    ++end;
                }
                if (end >= stop) {
                    out.push_back(Line{from, stop, true});
                    break;
                }
                out.push_back(Line{from, end, false});
                from = end;
            }
        }
        if (stop >= text.size()) {
            break;
        }
        start = stop + 1;
    }
    return out;
}

size_t AM_TextFieldView::lineOf(const std::vector<Line>& lines, size_t pos)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // A position where a line wraps is the start of the next one.
        if (pos >= l.start && (pos < l.end || (pos == l.end && l.last))) {
            return i;
        }
    }
    return lines.empty() ? 0 : lines.size() - 1;
}

void AM_TextFieldView::draw(AM_AGG_Context& c, const AM_TextField& field, bool focused,
                            bool caretOn) const
{
    AM_FormsDrawing::fillRounded(c, box, 3.0f, kField);
    AM_FormsDrawing::frameRounded(c, box, 3.0f, focused ? 1.5f : 1.0f,
                                  focused ? kFieldFocus : kFieldBorder);
    const std::vector<Line> drawn = lines(c, field);
    AM_FontSizeScope font(c, kFontSize);
    const AM_Rect in = inner();
    c.pushClip();
    c.intersectClip(&in);
    const std::string& text = field.text();
    const size_t selStart = field.selectionStart();
    const size_t selEnd = field.selectionEnd();
    const size_t caretLine = lineOf(drawn, field.caret());
    for (size_t line = 0; line < drawn.size(); ++line) {
        const size_t start = drawn[line].start;
        const size_t stop = drawn[line].end;
        const float top = lineTop(field, static_cast<int>(line));
        if (top > in.y + in.h || top + kLineHeight < in.y) {
            continue;
        }
        const std::string_view lineText(text.data() + start, stop - start);
        const float x0 = in.x - (field.multiLine() ? 0.0f : scrollX);
        // The selected part of this line (its line end counts as a space).
        if (focused && selStart < selEnd && selStart <= stop && selEnd >= start) {
            const size_t a = std::max(selStart, start);
            const size_t b = std::min(selEnd, stop);
            const float xa = x0 + measure(c, lineText.substr(0, a - start));
            float xb = x0 + measure(c, lineText.substr(0, b - start));
            if (selEnd > stop && drawn[line].last) {
                xb += 4;
            }
            const AM_Rect sel{xa, top, xb - xa, kLineHeight};
            c.setColourPacked(kSelection);
            c.fillRect(&sel);
        }
        c.setColourPacked(kFieldText);
        for (size_t p = 0; p < lineText.size();) {
            const size_t q = pieceEnd(lineText, p);
            if (q == p) {
                break;
            }
            const std::string piece(lineText.substr(p, q - p));
            const float px = x0 + measure(c, lineText.substr(0, p));
            const AM_Rect r{px, top + 1, measure(c, piece) + 2 * kFitTextMargin, kLineHeight};
            c.drawText(piece.c_str(), &r, 0, false);
            p = q;
        }
        if (focused && caretOn && line == caretLine) {
            const float cx = x0 + measure(c, lineText.substr(0, field.caret() - start));
            const float w = 1.0f;
            const AM_Rect caret{std::floor(cx * c.getZoom()) / c.getZoom(), top + 1, w,
                                kLineHeight - 2};
            c.setColourPacked(kCaret);
            c.fillRect(&caret);
        }
    }
    c.popClip();
}

size_t AM_TextFieldView::hit(AM_AGG_Context& c, const AM_TextField& field, float x, float y) const
{
    const std::vector<Line> drawn = lines(c, field);
    AM_FontSizeScope font(c, kFontSize);
    const std::string& text = field.text();
    size_t line = 0;
    if (field.multiLine()) {
        const float row = std::floor((y - lineTop(field, 0)) / kLineHeight);
        line = static_cast<size_t>(std::clamp(row, 0.0f, static_cast<float>(drawn.size() - 1)));
    }
    const size_t start = drawn[line].start;
    // A wrapped line's end belongs to the next line: the caret stops before
    // the spaces it wraps at.
    size_t stop = drawn[line].end;
    if (!drawn[line].last) {
        while (stop > start && text[stop - 1] == ' ') {
            --stop;
        }
    }
    const std::string_view lineText(text.data() + start, stop - start);
    const float target = x - (inner().x - (field.multiLine() ? 0.0f : scrollX));
    size_t best = start;
    float bestDistance = std::fabs(target);
    for (size_t p = field.nextBoundary(start); p <= stop && p > start;) {
        const float d = std::fabs(target - measure(c, lineText.substr(0, p - start)));
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
        if (p == stop) {
            break;
        }
        p = field.nextBoundary(p);
    }
    return best;
}

void AM_TextFieldView::moveLines(AM_AGG_Context& c, AM_TextField& field, int count,
                                 bool extend) const
{
    const std::vector<Line> drawn = lines(c, field);
    const size_t from = lineOf(drawn, field.caret());
    const long to = static_cast<long>(from) + count;
    if (to < 0) {
        field.setCaret(0, extend);
        return;
    }
    if (to >= static_cast<long>(drawn.size())) {
        field.setCaret(field.text().size(), extend);
        return;
    }
    float x = 0;
    {
        AM_FontSizeScope font(c, kFontSize);
        const Line& l = drawn[from];
        x = measure(c, std::string_view(field.text()).substr(l.start, field.caret() - l.start));
    }
    const float y = lineTop(field, static_cast<int>(to)) + kLineHeight * 0.5f;
    field.setCaret(hit(c, field, inner().x + x, y), extend);
}

void AM_TextFieldView::keepCaretVisible(AM_AGG_Context& c, const AM_TextField& field)
{
    const AM_Rect in = inner();
    if (field.multiLine()) {
        // Wrapped lines never need sideways scrolling.
        scrollX = 0;
        const std::vector<Line> drawn = lines(c, field);
        const int line = static_cast<int>(lineOf(drawn, field.caret()));
        const float top = 1 + static_cast<float>(line) * kLineHeight;
        if (top - scrollY < 0) {
            scrollY = top - 1;
        } else if (top + kLineHeight - scrollY > in.h) {
            scrollY = top + kLineHeight - in.h;
        }
        scrollY = std::max(0.0f, scrollY);
        return;
    }
    AM_FontSizeScope font(c, kFontSize);
    const size_t start = field.lineStart(field.caret());
    const float x = measure(c, std::string_view(field.text()).substr(start, field.caret() - start));
    const float margin = std::min(24.0f, in.w * 0.25f);
    if (x - scrollX > in.w - 2) {
        scrollX = x - in.w + margin;
    } else if (x - scrollX < 0) {
        scrollX = std::max(0.0f, x - margin);
    }
}
