// The window system's types first: Tk's platform declarations use them.
#include <windows.h>
// clang-format off
#include <tk.h>
#include <tkPlatDecls.h>
// clang-format on

#include <utility>

#include "window_pixels.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::tk::detail {

namespace {

// The device contexts and the bitmap of one read-back, released in the reverse order.
class ScreenCopy {
  public:
    ScreenCopy(HWND window, int width, int height) : window_(window) {
        source_ = GetDC(window_);
        memory_ = source_ ? CreateCompatibleDC(source_) : nullptr;
        bitmap_ = memory_ ? CreateCompatibleBitmap(source_, width, height) : nullptr;
        previous_ = bitmap_ ? SelectObject(memory_, bitmap_) : nullptr;
    }
    ~ScreenCopy() {
        if (previous_) {
            SelectObject(memory_, previous_);
        }
        if (bitmap_) {
            DeleteObject(bitmap_);
        }
        if (memory_) {
            DeleteDC(memory_);
        }
        if (source_) {
            ReleaseDC(window_, source_);
        }
    }
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;

    bool ready() const { return previous_ != nullptr; }
    // GetDIBits reads only a bitmap that no device context holds.
    void releaseBitmap() {
        SelectObject(memory_, previous_);
        previous_ = nullptr;
    }
    HDC source() const { return source_; }
    HDC memory() const { return memory_; }
    HBITMAP bitmap() const { return bitmap_; }

  private:
    HWND window_;
    HDC source_ = nullptr;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace

std::vector<unsigned char> readWindowPixels(Tk_Window window, int x, int y, int width, int height) {
    ScreenCopy copy(Tk_GetHWND(Tk_WindowId(window)), width, height);
    if (!copy.ready() ||
        !BitBlt(copy.memory(), 0, 0, width, height, copy.source(), x, y, SRCCOPY | CAPTUREBLT)) {
        throw TkError("the screen gave no pixels");
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    copy.releaseBitmap();
    if (GetDIBits(copy.source(), copy.bitmap(), 0, static_cast<UINT>(height), pixels.data(), &info,
                  DIB_RGB_COLORS) != height) {
        throw TkError("the screen gave no pixels");
    }
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);  // blue, green, red become red, green, blue
        pixels[i + 3] = 255;
    }
    return pixels;
}

}  // namespace zib::tk::detail
