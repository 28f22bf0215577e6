// A program that pauses (Zib::wait) runs no event loop, yet a person who closes its window must
// see it go. While it pauses, only the close request is let through; everything else that
// arrives waits, in order, for the next event pass, as if the pause had not looked.

#include "close_request.hpp"

#include <tk.h>

#include <algorithm>
#include <vector>

#include "zib/tk/app.hpp"

namespace zib::tk {

namespace {

struct CloseWatch {
    Display* display = nullptr;
    std::vector<Window> windows;
    Atom protocols = None;
    Atom deleteWindow = None;
    bool passed = false;
};

// Tk asks this of every window event it would handle: the one close request goes on to Tk's
// own handling of it, every other event stays queued.
Tk_RestrictAction onlyTheCloseRequest(ClientData data, XEvent* event) {
    auto* watch = static_cast<CloseWatch*>(data);
    const bool closeRequest =
        event->type == ClientMessage && event->xclient.display == watch->display &&
        event->xclient.message_type == watch->protocols &&
        static_cast<Atom>(event->xclient.data.l[0]) == watch->deleteWindow &&
        std::find(watch->windows.begin(), watch->windows.end(), event->xclient.window) !=
            watch->windows.end();
    if (!closeRequest || watch->passed) {
        return TK_DEFER_EVENT;
    }
    watch->passed = true;
    return TK_PROCESS_EVENT;
}

}  // namespace

bool App::passCloseRequest(const std::string& path) {
    Tk_Window main = interp_ ? Tk_MainWindow(interp_) : nullptr;
    Tk_Window window = main ? Tk_NameToWindow(nullptr, path.c_str(), main) : nullptr;
    while (window && !Tk_IsTopLevel(window)) {
        window = Tk_Parent(window);
    }
    if (!window || Tk_WindowId(window) == None) {
        return false;
    }
    // A handler of the program's takes the request over; it runs at the next event pass.
    Tcl_Obj* words[] = {Tcl_NewStringObj("wm", -1), Tcl_NewStringObj("protocol", -1),
                        Tcl_NewStringObj(Tk_PathName(window), -1),
                        Tcl_NewStringObj("WM_DELETE_WINDOW", -1)};
    for (Tcl_Obj* word : words) {
        Tcl_IncrRefCount(word);
    }
    const int asked = Tcl_EvalObjv(interp_, 4, words, TCL_EVAL_GLOBAL);
    for (Tcl_Obj* word : words) {
        Tcl_DecrRefCount(word);
    }
    const bool handled = asked != TCL_OK || *Tcl_GetStringResult(interp_) != '\0';
    Tcl_ResetResult(interp_);
    if (handled) {
        return false;
    }

    std::shared_ptr<App> keepAlive = shared_from_this();  // closing may end the application
    const std::string toplevel = Tk_PathName(window);
    CloseWatch watch{Tk_Display(window), detail::closeRequestWindows(window),
                     Tk_InternAtom(window, "WM_PROTOCOLS"),
                     Tk_InternAtom(window, "WM_DELETE_WINDOW")};
    ClientData previousData = nullptr;
    Tk_RestrictProc* previous = Tk_RestrictEvents(onlyTheCloseRequest, &watch, &previousData);
    // Window events only, and the display's connection that brings them: no timer, no idle
    // handler. A pass that hands nothing on ends the look, unless the system holds more.
    constexpr int mostPasses = 64;
    for (int pass = 0; pass < mostPasses && !watch.passed; ++pass) {
        if (!Tcl_DoOneEvent(TCL_WINDOW_EVENTS | TCL_FILE_EVENTS | TCL_DONT_WAIT) &&
            !detail::systemMessagesWaiting()) {
            break;
        }
    }
    ClientData ours = nullptr;
    Tk_RestrictEvents(previous, previousData, &ours);
    return watch.passed && !windowExists(toplevel);
}

}  // namespace zib::tk
