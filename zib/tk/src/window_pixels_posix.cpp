/*
 * Fetches a box of a window from the X server as an XImage and repacks it into opaque RGBA bytes.
 * The visual's colour masks tell channel() where each colour sits in a pixel, and an XErrorScope
 * around the request turns a refusal into a TkError.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <tk.h>

#include <bit>
#include <memory>
#include <optional>
#include <string>

#include "window_pixels.hpp"
#include "x_errors.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::tk::detail {

namespace {

// One colour channel of a true-colour pixel, scaled to eight bits whatever its mask's width.
unsigned char channel(unsigned long pixel, unsigned long mask) {
    // An empty mask would make top 0 and the division below fail.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long top = (1UL << bits) - 1;
    // Adding top / 2 rounds to nearest: with a five-bit mask top is 31, and 16 becomes (4080 + 15)
    // / 31 = 132.
    return static_cast<unsigned char>((value * 255 + top / 2) / top);
}

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

std::vector<unsigned char> readWindowPixels(Tk_Window window, int x, int y, int width, int height) {
    Display* display = Tk_Display(window);
    Visual* visual = Tk_Visual(window);
    // Pixels of other visual classes are colormap indexes, which the masks cannot split.
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
        throw TkError("only a true-colour screen can be read back");
    }
    std::unique_ptr<XImage, ImageDeleter> image;
    std::optional<std::string> refused;
    {
        // The server refuses a box that lies partly off the screen; its answer fails this call.
        XErrorScope errors;
        image.reset(XGetImage(display, Tk_WindowId(window), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap));
        // Taken while the scope lives; its destructor would print an unclaimed error instead.
        refused = errors.take();
    }
    if (!image) {
        throw TkError(refused.value_or("the screen gave no pixels"));
    }
    // The cast comes first so that the product is not computed in int.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    unsigned char* out = pixels.data();
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image.get(), column, row);
            *out++ = channel(pixel, visual->red_mask);
            *out++ = channel(pixel, visual->green_mask);
            *out++ = channel(pixel, visual->blue_mask);
            *out++ = 255;
        }
    }
    return pixels;
}

}  // namespace zib::tk::detail
