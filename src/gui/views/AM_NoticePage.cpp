#include "gui/views/AM_NoticePage.h"

#include "gui/graphics/AM_Context.h"

#include <algorithm>

namespace {

constexpr float kMargin = 24.0f;
constexpr float kTitleSize = 17.0f;
constexpr float kTitleHeight = 30.0f;
constexpr float kTitleGap = 10.0f;
constexpr float kTextSize = 13.0f;
constexpr float kLineHeight = 19.0f;
constexpr int kMostLines = 64;
// Not smaller than the smallest editor.
constexpr float kMinHeight = 300.0f;
constexpr uint32_t kBackground = 0x23272DFF;
constexpr uint32_t kRule = 0x4A5260FF;
constexpr uint32_t kTitleColour = 0xF2A541FF;
constexpr uint32_t kTextColour = 0xE6E9EDFF;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool breaksAfter(char c)
{
    return c == '/' || c == '\\' || c == ' ';
}

// A paragraph in lines no wider than width: each ends after the last space
// or path separator that fits (a space at a line's end is dropped), else at
// the last character that fits.
void wrapParagraph(AM_Context* context, const std::string& paragraph, float width,
                   std::vector<std::string>& out)
{
    std::string rest = paragraph;
    while (rest.size() > 1 && context->getTextWidth(rest.c_str()) > width) {
        size_t fit = 0;
        size_t breakAt = 0;
        for (size_t end = 1; end <= rest.size(); ++end) {
            if (end < rest.size() && isContinuationByte(rest[end]))
                continue;
            if (rest[end - 1] == ' ') {
                breakAt = end; // a space may hang past the width
                continue;
            }
            if (context->getTextWidth(rest.substr(0, end).c_str()) > width)
                break;
            fit = end;
            if (breaksAfter(rest[end - 1]))
                breakAt = end;
        }
        size_t cut = breakAt > 0 ? breakAt : fit;
        if (cut == 0) { // not even one character fits: one per line
            cut = 1;
            while (cut < rest.size() && isContinuationByte(rest[cut]))
                ++cut;
        }
        std::string line = rest.substr(0, cut);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out.push_back(line);
        rest.erase(0, cut);
    }
    out.push_back(rest);
}

} // namespace

AM_NoticePage AM_layoutNoticePage(AM_Context* context, const std::string& text)
{
    AM_NoticePage page;
    const float width = AM_NoticePage::kWidth - 2 * kMargin;
    if (context != nullptr) {
        context->setFontSize(kTextSize);
        size_t start = 0;
        while (start <= text.size() && int(page.lines.size()) < kMostLines) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string paragraph = text.substr(start, end - start);
            start = end + 1;
            if (paragraph.empty()) {
                if (end < text.size())
                    page.lines.emplace_back();
                continue;
            }
            wrapParagraph(context, paragraph, width, page.lines);
        }
        if (int(page.lines.size()) > kMostLines)
            page.lines.resize(size_t(kMostLines));
    }
    page.height = std::max(kMinHeight, 2 * kMargin + kTitleHeight + kTitleGap +
                                           float(page.lines.size()) * kLineHeight);
    return page;
}

void AM_drawNoticePage(AM_Context* context, const AM_Rect& bounds, const std::string& title,
                       const AM_NoticePage& page)
{
    if (context == nullptr)
        return;
    context->setColourPacked(kBackground);
    context->fillRect(&bounds);
    const float left = bounds.x + kMargin;
    const float width = bounds.w - 2 * kMargin;
    context->setColourPacked(kTitleColour);
    context->setFontSize(kTitleSize);
    const AM_Rect titleBox{left, bounds.y + kMargin, width, kTitleHeight};
    context->drawText(title.c_str(), &titleBox, 0, true);
    context->setColourPacked(kRule);
    const AM_Rect rule{left, titleBox.y + kTitleHeight + kTitleGap / 2 - 1, width, 1};
    context->fillRect(&rule);
    context->setColourPacked(kTextColour);
    context->setFontSize(kTextSize);
    AM_Rect line{left, titleBox.y + kTitleHeight + kTitleGap, width, kLineHeight};
    for (const std::string& text : page.lines) {
        if (!text.empty())
            context->drawText(text.c_str(), &line, 0, true);
        line.y += kLineHeight;
    }
}
