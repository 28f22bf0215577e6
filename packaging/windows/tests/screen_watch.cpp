// Kept apart from the GoogleTest sources: Xlib's macros (None, Bool, Status) clash with them.
#include "screen_watch.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <sys/select.h>

#include <chrono>
#include <stdexcept>

namespace zib::testing {

namespace {

// Scales one colour channel of a pixel to 0 to 255, whatever its width. With mask 0xff00, pixel
// 0x123456 gives shift 8 and 0x34, so 52 * 255 / 255 = 52; a full five-bit channel gives 31 * 255
// / 31 = 255. A zero mask returns early because the shift loop would find no set bit to stop at.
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
    // damageEvent_ receives the number of the extension's first event, which the server assigns;
    // waitUntil needs it to recognise damage events.
    if (!XDamageQueryExtension(display, &damageEvent_, &damageError)) {
        // A constructor that throws gets no destructor call, so the connection is closed here.
        XCloseDisplay(display);
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    // This level reports only the step from no damage to some. Further changes stay silent until
    // waitUntil subtracts the damage.
    damage_ = XDamageCreate(display, window_, XDamageReportNonEmpty);
    XSync(display, False);
}

ScreenWatch::~ScreenWatch() {
    Display* display = static_cast<Display*>(display_);
    // The window may be gone with its program; the damage object went with it then.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XDamageDestroy(display, damage_);
    // Brings in an error from the destroy request while the handler that ignores it is set; Xlib's
    // default handler would end the process.
    XSync(display, False);
    XCloseDisplay(display);
}

// A failed query or fetch gives an empty Picture, which waitUntil hands to its predicate like any
// other.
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
    // Row by row, so pixel (x, y) lands at index y * width + x: in a picture 200 wide, (3, 2) is
    // at 403.
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            result.pixels.push_back({channel(pixel, image->red_mask),
                                     channel(pixel, image->green_mask),
                                     channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return result;
}

// Looks once before any waiting, then again only after reported damage, sleeping in between. A
// predicate that depends on anything but the window's pixels may therefore go unnoticed until the
// timeout returns false.
bool ScreenWatch::waitUntil(const std::function<bool(const Picture&)>& holds, int timeoutMs) {
    Display* display = static_cast<Display*>(display_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Acknowledge what was reported before looking, so that a change during the look is
        // reported again.
        XDamageSubtract(display, damage_, 0, 0);
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (holds(picture())) {
            return true;
        }
        bool changed = false;
        while (!changed) {
            // Worked out anew in each round, since other events also wake select and must not
            // extend the deadline.
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(display), &readable);
            // Split into seconds and microseconds: 2500000 left becomes 2 and 500000.
            timeval limit{static_cast<time_t>(left.count() / 1000000),
                          static_cast<suseconds_t>(left.count() % 1000000)};
            select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &limit);
            // Empties the whole queue, so that several reports lead to a single new look.
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                changed = changed || event.type == damageEvent_ + XDamageNotify;
            }
        }
    }
}

void ScreenWatch::focus() {
    Display* display = static_cast<Display*>(display_);
    // What a window manager does for a client that takes part in focusing (ICCCM's
    // WM_TAKE_FOCUS): it asks the client to take the focus, and the client sets it itself.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_TAKE_FOCUS", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window_, False, NoEventMask, &event);
    XSetInputFocus(display, window_, RevertToParent, CurrentTime);
    XSync(display, False);
}

// The key goes to whichever window has the focus, not to window_ as such, so the focus must be
// there first. The name is an X keysym name such as "Right", turned into a key code by the
// server's keyboard map.
void ScreenWatch::press(const std::string& keysym) {
    Display* display = static_cast<Display*>(display_);
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XSync(display, False);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
}

}  // namespace zib::testing
