#include "window_pixels.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <charconv>
#include <memory>

namespace zib::grade {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// X errors of these requests are answers to look at, not reasons to end the grader: while a
// window is read, a handler that ignores them stands in for the one before (the toolkit's).
int ignoreError(Display*, XErrorEvent*) { return 0; }

class ErrorsIgnored {
  public:
    ErrorsIgnored() : before_(XSetErrorHandler(ignoreError)) {}
    ErrorsIgnored(const ErrorsIgnored&) = delete;
    ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;
    ~ErrorsIgnored() { XSetErrorHandler(before_); }

  private:
    XErrorHandler before_;
};

// An X window's id written the toolkit's way: "0x" and at most eight hexadecimal digits.
std::optional<Window> windowId(const std::string& text) {
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || text[1] != 'x') {
        return std::nullopt;
    }
    unsigned long value = 0;
    const char* begin = text.data() + 2;
    const char* end = text.data() + text.size();
    const auto [stop, failed] = std::from_chars(begin, end, value, 16);
    if (failed != std::errc() || stop != end || value == 0) {
        return std::nullopt;
    }
    return static_cast<Window>(value);
}

// One colour channel of a true-colour pixel, scaled to eight bits whatever its mask's width.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
    const unsigned long top = (1UL << std::popcount(mask)) - 1;
    return static_cast<std::uint32_t>((value * 255 + top / 2) / top);
}

}  // namespace

Pixels Pixels::part(int left, int top, int partWidth, int partHeight) const {
    Pixels out{partWidth, partHeight, {}};
    out.rgb.reserve(static_cast<std::size_t>(partWidth) * static_cast<std::size_t>(partHeight));
    for (int y = top; y < top + partHeight; ++y) {
        for (int x = left; x < left + partWidth; ++x) {
            out.rgb.push_back(at(x, y));
        }
    }
    return out;
}

std::optional<Pixels> readWindow(const std::string& displayName, const std::string& text,
                                 std::string& why) {
    const std::optional<Window> window = windowId(text);
    if (!window) {
        why = "the program named no window";
        return std::nullopt;
    }
    const ErrorsIgnored errors;  // outlives the connection, whose end handles the last ones
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(displayName.c_str()));
    if (!display) {
        why = "the X server " + displayName + " cannot be reached";
        return std::nullopt;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), *window, &attributes) == 0) {
        why = "the program named no window of its X server";
        return std::nullopt;
    }
    if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) {
        why = "the program's window is not shown";
        return std::nullopt;
    }
    const Visual* visual = attributes.visual;
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
        why = "the screen is not true-colour";
        return std::nullopt;
    }
    int rootX = 0, rootY = 0;
    Window child = 0;
    const Screen* screen = attributes.screen;
    if (!XTranslateCoordinates(display.get(), *window, attributes.root, 0, 0, &rootX, &rootY,
                               &child) ||
        rootX < 0 || rootY < 0 || attributes.width <= 0 || attributes.height <= 0 ||
        rootX + attributes.width > WidthOfScreen(screen) ||
        rootY + attributes.height > HeightOfScreen(screen)) {
        why = "the program's window is not wholly on the screen";
        return std::nullopt;
    }
    std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display.get(), *window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
    if (!image) {
        why = "the X server gave no pixels of the program's window";
        return std::nullopt;
    }
    Pixels pixels{attributes.width, attributes.height, {}};
    pixels.rgb.reserve(static_cast<std::size_t>(pixels.width) *
                       static_cast<std::size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            pixels.rgb.push_back(channel(pixel, visual->red_mask) << 16 |
                                 channel(pixel, visual->green_mask) << 8 |
                                 channel(pixel, visual->blue_mask));
        }
    }
    return pixels;
}

}  // namespace zib::grade
