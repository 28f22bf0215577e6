#include <X11/Xlib.h>

#include "close_request.hpp"

namespace zib::tk::detail {

std::vector<Window> closeRequestWindows(Tk_Window toplevel) {
    std::vector<Window> windows{Tk_WindowId(toplevel)};
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(Tk_Display(toplevel), Tk_WindowId(toplevel), &root, &parent, &children,
                   &count) != 0) {
        if (parent != None && parent != root) {
            windows.push_back(parent);  // Tk's wrapper
        }
        if (children) {
            XFree(children);
        }
    }
    return windows;
}

bool systemEventsWaiting(Tk_Window window) {
    return XEventsQueued(Tk_Display(window), QueuedAfterReading) > 0;
}

}  // namespace zib::tk::detail
