// Kept apart from the GoogleTest sources: Xlib's macros (None, Bool, Status) clash with them.
#include <X11/Xlib.h>

#include <stdexcept>

#include "tk_test_support.hpp"

namespace zib::testing {

void sendCloseRequest(tk::App& app, const std::string& toplevel) {
    app.update();
    Window frame = std::stoul(app.call({"wm", "frame", toplevel}).str(), nullptr, 16);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        throw std::runtime_error("cannot open the X display");
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = frame;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, frame, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
}

}  // namespace zib::testing
