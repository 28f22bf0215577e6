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

// What a look at the arrived events is after. While `pass` is None, every event stays queued
// and the windows that close requests name are noted in `requested`; otherwise the first close
// request for `pass` goes on to Tk's own handling of it.
struct CloseWatch {
    Display* display = nullptr;
    Atom protocols = None;
    Atom deleteWindow = None;
    std::vector<Window> requested;
    Window pass = None;
    bool passed = false;
};

Tk_RestrictAction onlyTheCloseRequest(ClientData data, XEvent* event) {
    auto* watch = static_cast<CloseWatch*>(data);
    const bool closeRequest = event->type == ClientMessage &&
                              event->xclient.display == watch->display &&
                              event->xclient.message_type == watch->protocols &&
                              static_cast<Atom>(event->xclient.data.l[0]) == watch->deleteWindow;
    if (!closeRequest) {
        return TK_DEFER_EVENT;
    }
    if (watch->pass == None) {
        watch->requested.push_back(event->xclient.window);
        return TK_DEFER_EVENT;
    }
    if (watch->passed || event->xclient.window != watch->pass) {
        return TK_DEFER_EVENT;
    }
    watch->passed = true;
    return TK_PROCESS_EVENT;
}

// One look at what has arrived: window events only, and the display's connection that brings
// them; no timer, no idle handler. It ends with a pass that hands nothing on, unless the system
// holds more, or once the close request went on.
void look(CloseWatch& watch, Tk_Window window) {
    ClientData previousData = nullptr;
    Tk_RestrictProc* previous = Tk_RestrictEvents(onlyTheCloseRequest, &watch, &previousData);
    constexpr int mostPasses = 64;
    for (int pass = 0; pass < mostPasses && !watch.passed; ++pass) {
        if (!Tcl_DoOneEvent(TCL_WINDOW_EVENTS | TCL_FILE_EVENTS | TCL_DONT_WAIT) &&
            !detail::systemEventsWaiting(window)) {
            break;
        }
    }
    ClientData ours = nullptr;
    Tk_RestrictEvents(previous, previousData, &ours);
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
    // Nothing new from the system: no close request either, and no need for Tk's look.
    if (!detail::systemEventsWaiting(window)) {
        return false;
    }
    CloseWatch watch;
    watch.display = Tk_Display(window);
    watch.protocols = Tk_InternAtom(window, "WM_PROTOCOLS");
    watch.deleteWindow = Tk_InternAtom(window, "WM_DELETE_WINDOW");
    look(watch, window);
    if (watch.requested.empty()) {
        return false;  // as nearly always: the look cost one pass
    }
    const std::vector<Window> ours = detail::closeRequestWindows(window);
    const auto named = std::find_first_of(watch.requested.begin(), watch.requested.end(),
                                          ours.begin(), ours.end());
    if (named == watch.requested.end()) {
        return false;  // another window's request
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
    watch.pass = *named;
    look(watch, window);
    return watch.passed && !windowExists(toplevel);
}

}  // namespace zib::tk
