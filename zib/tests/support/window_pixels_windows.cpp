/*
 * Reads a box of a widget's window through the system's drawing interface. The box is copied from
 * the window into a bitmap in memory, the bitmap is turned into 32-bit values, and these are split
 * into colours. Both the copy and the conversion must succeed for pixels to come back; otherwise
 * an exception is thrown, after the bitmap and the memory context are released.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <stdexcept>

#include "window_pixels.hpp"

namespace zib::testing {

namespace {

// A device context released again when it goes.
class WindowDc {
  public:
    // When this throws, the destructor does not run, so ReleaseDC never gets a null context.
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {
        if (!dc_) {
            throw std::runtime_error("cannot draw from the window");
        }
    }
    ~WindowDc() { ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};

}  // namespace

std::vector<Pixel> readPixels(tk::App& app, const std::string& widget, int x0, int y0, int x1,
                              int y1) {
    app.update();
    // On Windows a widget's window id is its window handle.
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(
        std::stoull(app.call({"winfo", "id", widget}).str(), nullptr, 16)));
    // Both end points count: from 10 to 12 is a width of 3.
    const int width = x1 - x0 + 1;
    const int height = y1 - y0 + 1;
    WindowDc screen(window);
    HDC memory = CreateCompatibleDC(screen.get());
    HBITMAP bitmap = CreateCompatibleBitmap(screen.get(), width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const BOOL copied = BitBlt(memory, 0, 0, width, height, screen.get(), x0, y0, SRCCOPY);
    // GetDIBits needs a bitmap that is not selected into a context, so the old one goes back
    // first.
    SelectObject(memory, previous);

    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // rows from the top down, as the box is read
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    // At 32 bits a pixel the rows have no padding, so width times height values hold the whole
    // box.
    std::vector<std::uint32_t> raw(static_cast<std::size_t>(width) * height);
    const int rows = copied ? GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), raw.data(),
                                        &format, DIB_RGB_COLORS)
                            : 0;
    DeleteObject(bitmap);
    DeleteDC(memory);
    if (rows != height) {
        throw std::runtime_error("cannot read the window's pixels");
    }
    std::vector<Pixel> pixels;
    pixels.reserve(raw.size());
    // Blue is in the lowest byte: 0x00ff8000 gives red 255, green 128, blue 0.
    for (std::uint32_t bgr : raw) {
        pixels.push_back({static_cast<int>((bgr >> 16) & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                          static_cast<int>(bgr & 0xff)});
    }
    return pixels;
}

}  // namespace zib::testing
