// The editor's surface and its notice.

#include "editor/AM_EditorSurface.h"

#include "gui/graphics/text/AM_TextWrap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNoticeWidth = 340.0f;
constexpr float kNoticeMinWidth = 160.0f;
constexpr float kNoticeHeight = 86.0f;
constexpr float kNoticeTop = 16.0f;
constexpr float kTitleHeight = 24.0f;
constexpr float kBorder = 2.0f;
constexpr float kMargin = 12.0f;
constexpr float kTitleFontSize = 13.0f;
constexpr float kTextFontSize = 13.0f;
constexpr float kHintFontSize = 10.0f;
// A longer text is wrapped at spaces into at most this many lines, each
// one more line height below the first.
constexpr int kMaxTextLines = 4;
constexpr float kLineHeight = 16.0f;
constexpr uint32_t kBorderColour = 0x7A1C1CFF;
constexpr uint32_t kTitleColour = 0xB3261EFF;
constexpr uint32_t kTitleTextColour = 0xFFFFFFFF;
constexpr uint32_t kBodyColour = 0xFBF3F2FF;
constexpr uint32_t kTextColour = 0x202020FF;
constexpr uint32_t kHintColour = 0x6B6B6BFF;

// The common part of two rectangles; no area when they do not overlap.
platform::PixelRect intersection(const platform::PixelRect& a, const platform::PixelRect& b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w);
    const int bottom = std::min(a.y + a.h, b.y + b.h);
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

} // namespace

AM_EditorSurface::AM_EditorSurface() : notice_(nullptr) {}

bool AM_EditorSurface::noticeContains(int x, int y) const
{
    return noticeUp_ && x >= noticeArea_.x && x < noticeArea_.x + noticeArea_.w &&
           y >= noticeArea_.y && y < noticeArea_.y + noticeArea_.h;
}

void AM_EditorSurface::showNotice(const char* title, const char* text, int windowWidth,
                                  float zoom, const char* fontFolder)
{
    if (!(zoom > 0.0f) || !std::isfinite(zoom))
        zoom = 1.0f;
    title_ = title != nullptr ? title : "";
    text_ = text != nullptr ? text : "";
    // As wide as it is designed, or as the window allows with a margin.
    noticeWidth_ = std::clamp(windowWidth / zoom - 2 * kNoticeTop, kNoticeMinWidth, kNoticeWidth);
    if (fontFolder != nullptr)
        notice_.setFontFolder(fontFolder);
    notice_.setFontSize(kTextFontSize);
    wrapText(noticeWidth_ - 2 * kMargin);
    noticeHeight_ = kNoticeHeight + static_cast<float>(lines_.size() - 1) * kLineHeight;
    const int width = static_cast<int>(std::lround(noticeWidth_ * zoom));
    const int height = static_cast<int>(std::lround(noticeHeight_ * zoom));
    noticeArea_ = {std::max(0, (windowWidth - width) / 2),
                   static_cast<int>(std::lround(kNoticeTop * zoom)), width, height};
    drawNotice(zoom, fontFolder);
    noticeUp_ = true;
}

void AM_EditorSurface::wrapText(float width)
{
    lines_ = AM_wrapText(text_, width, kMaxTextLines, [this](const std::string& line) {
        return notice_.getTextWidth(line.c_str());
    });
}

void AM_EditorSurface::drawNotice(float zoom, const char* fontFolder)
{
    // The picture is exactly as large as the notice's area.
    const AM_Rect canvas{0, 0, static_cast<float>(noticeArea_.w),
                         static_cast<float>(noticeArea_.h)};
    notice_.setCanvas(&canvas);
    notice_.setZoom(zoom, canvas.w, canvas.h);
    if (fontFolder != nullptr)
        notice_.setFontFolder(fontFolder);
    notice_.beginDraw();

    // The border colour fills every pixel of the picture, the last row and
    // column of a size rounded up too (rectangles are drawn in whole units).
    const AM_Rect all{0, 0, std::ceil(canvas.w / zoom), std::ceil(canvas.h / zoom)};
    notice_.setColourPacked(kBorderColour);
    notice_.fillRect(&all);
    const AM_Rect title{kBorder, kBorder, noticeWidth_ - 2 * kBorder, kTitleHeight};
    notice_.setColourPacked(kTitleColour);
    notice_.fillRect(&title);
    const AM_Rect body{kBorder, kBorder + kTitleHeight, noticeWidth_ - 2 * kBorder,
                       noticeHeight_ - 2 * kBorder - kTitleHeight};
    notice_.setColourPacked(kBodyColour);
    notice_.fillRect(&body);

    notice_.setColourPacked(kTitleTextColour);
    notice_.setFontSize(kTitleFontSize);
    const AM_Rect titleText{kMargin, kBorder, noticeWidth_ - 2 * kMargin, kTitleHeight};
    notice_.drawText(title_.c_str(), &titleText, 0, true);
    notice_.setColourPacked(kTextColour);
    notice_.setFontSize(kTextFontSize);
    AM_Rect line{kMargin, kBorder + kTitleHeight + 8, noticeWidth_ - 2 * kMargin, 22};
    for (const std::string& text : lines_) {
        notice_.drawText(text.c_str(), &line, 0, true);
        line.y += kLineHeight;
    }
    notice_.setColourPacked(kHintColour);
    notice_.setFontSize(kHintFontSize);
    const AM_Rect hint{kMargin, noticeHeight_ - kBorder - 22, noticeWidth_ - 2 * kMargin, 18};
    notice_.drawText("Click here to close", &hint, 2, true);
}

void AM_EditorSurface::present(const platform::FrameView& frame, const platform::PixelRect& source,
                               int destX, int destY)
{
    if (target_ == nullptr)
        return;
    const platform::PixelRect dest{destX, destY, source.w, source.h};
    // The notice's pixels that reach the window: its area, as far as its
    // picture goes.
    const platform::PixelRect drawn{noticeArea_.x, noticeArea_.y,
                                    std::min(noticeArea_.w, notice_.bufferWidth()),
                                    std::min(noticeArea_.h, notice_.bufferHeight())};
    const platform::PixelRect over = noticeUp_ && notice_.pixels() != nullptr
                                         ? intersection(dest, drawn)
                                         : platform::PixelRect{};
    if (over.w <= 0 || over.h <= 0) {
        target_->present(frame, source, destX, destY);
        return;
    }
    // The notice is opaque: the frame goes around it (above, left, right,
    // below) and the notice's own picture in its place, each pixel once and
    // nothing copied (a frame-sized copy cost its pages on the first notice).
    const auto fromFrame = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0)
            target_->present(frame, {source.x + (x - destX), source.y + (y - destY), w, h}, x, y);
    };
    fromFrame(dest.x, dest.y, dest.w, over.y - dest.y);
    fromFrame(dest.x, over.y, over.x - dest.x, over.h);
    fromFrame(over.x + over.w, over.y, dest.x + dest.w - (over.x + over.w), over.h);
    fromFrame(dest.x, over.y + over.h, dest.w, dest.y + dest.h - (over.y + over.h));
    target_->present(notice_.frame(),
                     {over.x - noticeArea_.x, over.y - noticeArea_.y, over.w, over.h}, over.x,
                     over.y);
}
