// Kept apart from the GoogleTest sources: Xlib's macros (None, Bool, Status) clash with them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "screen_watch.hpp"
#include "x_connection_posix.hpp"

namespace zib::testing {

namespace {

int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    return static_cast<int>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

}  // namespace

ScreenWatch::ScreenWatch(unsigned long window) : display_(XOpenDisplay(nullptr)), window_(window) {
    Display* display = static_cast<Display*>(display_);
    if (!display) {
        throw std::runtime_error("cannot open the X display");
    }
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent_, &damageError)) {
        XCloseDisplay(display);
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    damage_ = XDamageCreate(display, window_, XDamageReportNonEmpty);
    XSync(display, False);
}

ScreenWatch::~ScreenWatch() {
    Display* display = static_cast<Display*>(display_);
    // The window may be gone with its program; the damage object went with it then.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XDamageDestroy(display, damage_);
    XSync(display, False);
    XCloseDisplay(display);
}

Picture ScreenWatch::picture() {
    Display* display = static_cast<Display*>(display_);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window_, &attributes)) {
        return {};
    }
    XImage* image = XGetImage(display, window_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        return {};
    }
    Picture result{attributes.width, attributes.height, {}};
    result.pixels.reserve(static_cast<std::size_t>(attributes.width * attributes.height));
    // A picture is read at every change of a window that animates: the usual layout of 32 bits
    // a pixel is read straight from the image's rows, not through a call for every pixel.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = 0; y < attributes.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = direct ? row[x] : XGetPixel(image, x, y);
            result.pixels.push_back({channel(pixel, image->red_mask),
                                     channel(pixel, image->green_mask),
                                     channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return result;
}

bool ScreenWatch::waitUntil(const std::function<bool(const Picture&)>& holds, int timeoutMs) {
    Display* display = static_cast<Display*>(display_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // The server reports damage once, when the window goes from undamaged to damaged, and
        // again only after the damage is acknowledged. So reports of changes that the look
        // below will see anyway are dropped before acknowledging, never after: a report that
        // came after the acknowledgement is the only one the next change gets, and dropping it
        // would leave the wait asleep while the window goes on changing.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        XDamageSubtract(display, damage_, 0, 0);
        XSync(display, False);
        if (holds(picture())) {
            return true;
        }
        if (!waitForDamage(deadline)) {
            return false;
        }
    }
}

bool ScreenWatch::waitForDamage(std::chrono::steady_clock::time_point deadline) {
    Display* display = static_cast<Display*>(display_);
    while (true) {
        // Reading the picture and syncing may have queued the report already: the connection
        // is only waited on once the queue holds none.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent_ + XDamageNotify) {
                return true;
            }
        }
        if (!zib::testing::waitForConnection(display, deadline)) {
            return false;
        }
    }
}

void ScreenWatch::focus() {
    Display* display = static_cast<Display*>(display_);
    // What a window manager does for a client that takes part in focusing (ICCCM's
    // WM_TAKE_FOCUS): it asks the client to take the focus, and the client sets it itself.
    zib::testing::sendWmProtocol(display, window_, "WM_TAKE_FOCUS");
    XSetInputFocus(display, window_, RevertToParent, CurrentTime);
    XSync(display, False);
}

void ScreenWatch::press(const std::string& keysym) {
    Display* display = static_cast<Display*>(display_);
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XSync(display, False);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
}

}  // namespace zib::testing
