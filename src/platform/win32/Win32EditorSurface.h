#pragma once
// The window surface of the editor's Win32 window: presented rectangles of
// the top-down BGRA frame are copied into an image of the window's size and
// drawn with SetDIBitsToDevice. The image keeps what was last presented, so
// a part the system asks to repaint (WM_PAINT, WM_PRINTCLIENT) is drawn
// again at once, without the editor.
//
// GUI thread only.

#include "platform/Surface.h"

#include <cstdint>
#include <vector>
#include <windows.h>

namespace platform::win32 {

class Win32EditorSurface final : public Surface {
public:
    Win32EditorSurface() = default;

    void present(const FrameView& frame, const PixelRect& source, int destX, int destY) override;

    // The window's new size: the image is made again (and starts black).
    void resize(int width, int height);
    // Draws the part of the kept image inside area onto dc.
    void paint(HDC dc, const RECT& area) const;
    // The window presents draw on (null: the window is gone, presents only
    // keep the pixels).
    void setWindow(HWND window) { window_ = window; }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void draw(HDC dc, int x, int y, int w, int h) const;

    HWND window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace platform::win32
