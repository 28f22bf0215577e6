// Kept apart from the GoogleTest sources: Xlib's macros (None, Bool, Status) clash with them.
#include "x_eingabe.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/select.h>

#include <chrono>
#include <stdexcept>

namespace blokwerk::testing {

namespace {

Display* oeffnen() {
    Display* anzeige = XOpenDisplay(nullptr);
    if (!anzeige) {
        throw std::runtime_error("cannot open the X display");
    }
    return anzeige;
}

// Walks the window tree below `fenster`, asking to hear of every change in it, and tells whether
// a window three levels down shows: a push button in the canvas of the top-level window.
bool knopfSichtbar(Display* anzeige, Window fenster, int tiefe) {
    XSelectInput(anzeige, fenster, SubstructureNotifyMask);
    Window wurzel = 0, eltern = 0, *kinder = nullptr;
    unsigned int anzahl = 0;
    if (!XQueryTree(anzeige, fenster, &wurzel, &eltern, &kinder, &anzahl)) {
        return false;
    }
    bool sichtbar = false;
    for (unsigned int i = 0; i < anzahl && !sichtbar; ++i) {
        XWindowAttributes attribute;
        if (!XGetWindowAttributes(anzeige, kinder[i], &attribute) ||
            attribute.map_state != IsViewable) {
            continue;
        }
        sichtbar = tiefe == 3 || knopfSichtbar(anzeige, kinder[i], tiefe + 1);
    }
    if (kinder) {
        XFree(kinder);
    }
    return sichtbar;
}

}  // namespace

void klicken(unsigned long fenster, int x, int y) {
    Display* anzeige = oeffnen();
    int bildschirmX = 0, bildschirmY = 0;
    Window kind = 0;
    XTranslateCoordinates(anzeige, fenster, DefaultRootWindow(anzeige), x, y, &bildschirmX,
                          &bildschirmY, &kind);
    // One request at a time, as a hand would: the pointer is over the button before it presses.
    XTestFakeMotionEvent(anzeige, -1, bildschirmX, bildschirmY, CurrentTime);
    XSync(anzeige, False);
    XTestFakeButtonEvent(anzeige, 1, True, CurrentTime);
    XSync(anzeige, False);
    XTestFakeButtonEvent(anzeige, 1, False, CurrentTime);
    XSync(anzeige, False);
    XCloseDisplay(anzeige);
}

bool warteAufKnopf(unsigned long fenster, bool zeigt, int ms) {
    Display* anzeige = oeffnen();
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool erreicht = false;
    while (!(erreicht = knopfSichtbar(anzeige, fenster, 1) == zeigt)) {
        XSync(anzeige, False);
        while (XPending(anzeige) == 0) {
            const auto rest = std::chrono::duration_cast<std::chrono::microseconds>(
                ende - std::chrono::steady_clock::now());
            if (rest.count() <= 0) {
                XCloseDisplay(anzeige);
                return false;
            }
            fd_set lesbar;
            FD_ZERO(&lesbar);
            FD_SET(ConnectionNumber(anzeige), &lesbar);
            timeval frist{static_cast<long>(rest.count() / 1000000),
                          static_cast<long>(rest.count() % 1000000)};
            select(ConnectionNumber(anzeige) + 1, &lesbar, nullptr, nullptr, &frist);
        }
        while (XPending(anzeige) > 0) {  // any change in the tree: look again
            XEvent ereignis;
            XNextEvent(anzeige, &ereignis);
        }
    }
    XCloseDisplay(anzeige);
    return erreicht;
}

}  // namespace blokwerk::testing
