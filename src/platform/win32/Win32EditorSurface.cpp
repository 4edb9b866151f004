#include "platform/win32/Win32EditorSurface.h"

#include "platform/DirtyRect.h"

#include <algorithm>
#include <cstring>

namespace platform::win32 {

namespace {

constexpr int kBytesPerPixel = 4;
constexpr WORD kBitsPerPixel = 32;

} // namespace

void Win32EditorSurface::resize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<size_t>(width_) * height_ * kBytesPerPixel, 0);
}

void Win32EditorSurface::present(const FrameView& frame, const PixelRect& source, int destX,
                                 int destY)
{
    if (frame.pixels == nullptr || width_ <= 0 || height_ <= 0)
        return;
    // The part of the source inside the frame, then inside the window.
    const PixelRect inFrame = clipToArea(source, frame.width, frame.height);
    if (inFrame.w <= 0 || inFrame.h <= 0)
        return;
    const int dx = destX + (inFrame.x - source.x);
    const int dy = destY + (inFrame.y - source.y);
    const PixelRect shown = clipToArea(PixelRect{dx, dy, inFrame.w, inFrame.h}, width_, height_);
    if (shown.w <= 0 || shown.h <= 0)
        return;
    const int sx = inFrame.x + (shown.x - dx);
    const int sy = inFrame.y + (shown.y - dy);
    const size_t rowBytes = static_cast<size_t>(shown.w) * kBytesPerPixel;
    const size_t stride = static_cast<size_t>(width_) * kBytesPerPixel;
    for (int row = 0; row < shown.h; ++row) {
        const uint8_t* from = frame.pixels + static_cast<size_t>(sy + row) * frame.stride +
                              static_cast<size_t>(sx) * kBytesPerPixel;
        uint8_t* to = pixels_.data() + static_cast<size_t>(shown.y + row) * stride +
                      static_cast<size_t>(shown.x) * kBytesPerPixel;
        std::memcpy(to, from, rowBytes);
    }
    if (window_ == nullptr)
        return;
    HDC dc = ::GetDC(window_);
    if (dc == nullptr)
        return;
    draw(dc, shown.x, shown.y, shown.w, shown.h);
    ::ReleaseDC(window_, dc);
}

void Win32EditorSurface::paint(HDC dc, const RECT& area) const
{
    const PixelRect shown =
        clipToArea(PixelRect{static_cast<int>(area.left), static_cast<int>(area.top),
                             static_cast<int>(area.right - area.left),
                             static_cast<int>(area.bottom - area.top)},
                   width_, height_);
    if (shown.w > 0 && shown.h > 0)
        draw(dc, shown.x, shown.y, shown.w, shown.h);
}

void Win32EditorSurface::draw(HDC dc, int x, int y, int w, int h) const
{
    // The rows of the rectangle as a top-down image as wide as the kept one:
    // no question of where a top-down image's rows are counted from.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kBitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    const uint8_t* rows =
        pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * kBytesPerPixel;
    ::SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), x, 0, 0,
                        static_cast<UINT>(h), rows, &info, DIB_RGB_COLORS);
}

} // namespace platform::win32
