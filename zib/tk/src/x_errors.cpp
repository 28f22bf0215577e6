#include "x_errors.hpp"

#include <tk.h>

#include <iostream>
#include <set>
#include <vector>

namespace zib::tk::detail {

namespace {

struct XErrorLog {
    int callDepth = 0;
    std::vector<std::string> kept;  // by the calls in progress, the innermost's last
};

// Outlives static destructors: Tk may still report errors while the process ends.
XErrorLog& xErrorLog() {
    static XErrorLog* log = new XErrorLog();
    return *log;
}

// The failed request and Xlib's own words for the error.
std::string describe(const XErrorEvent& event) {
    std::string request = std::to_string(event.request_code);
    if (event.request_code >= 128) {  // an extension's request: its own number follows
        // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about "." + text.
        request += '.';
        request += std::to_string(event.minor_code);
    }
    std::string error = std::to_string(event.error_code);
#ifndef _WIN32
    // Both read Xlib's local tables; neither talks to the server, which a handler must not.
    char text[256] = "";
    XGetErrorDatabaseText(event.display, "XRequest", request.c_str(), request.c_str(), text,
                          sizeof text);
    request = text;
    XGetErrorText(event.display, event.error_code, text, sizeof text);
    error = text;
#endif
    return "X server refused request " + request + ": " + error;
}

int onXError(ClientData, XErrorEvent* event) {
    // Tk's own rule: a window that someone else destroyed while Tk still knows it is no fault.
    if (event->error_code == BadWindow && Tk_IdToWindow(event->display, event->resourceid)) {
        return 0;
    }
    XErrorLog& log = xErrorLog();
    std::string message = describe(*event);
    if (log.callDepth > 0) {
        log.kept.push_back(std::move(message));
    } else {
        std::cerr << "zib: " << message << std::endl;
    }
    return 0;  // handled: Xlib's default handler never runs
}

}  // namespace

void watchXErrors(Tcl_Interp* interp) {
    static std::set<Display*>* watched = new std::set<Display*>();
    Tk_Window main = Tk_MainWindow(interp);
    if (!main) {
        return;
    }
    Display* display = Tk_Display(main);
    if (watched->insert(display).second) {
        // Any error, any request: the handler stays until the display closes with the process.
        Tk_CreateErrorHandler(display, -1, -1, -1, &onXError, nullptr);
    }
}

XErrorScope::XErrorScope() : first_(xErrorLog().kept.size()) { ++xErrorLog().callDepth; }

XErrorScope::~XErrorScope() {
    --xErrorLog().callDepth;
    if (std::optional<std::string> unclaimed = take()) {
        std::cerr << "zib: " << *unclaimed << std::endl;
    }
}

std::optional<std::string> XErrorScope::take() {
    std::vector<std::string>& kept = xErrorLog().kept;
    if (kept.size() <= first_) {
        return std::nullopt;
    }
    std::string first = kept[first_];
    for (std::size_t i = first_ + 1; i < kept.size(); ++i) {
        std::cerr << "zib: " << kept[i] << std::endl;
    }
    kept.resize(first_);
    return first;
}

}  // namespace zib::tk::detail
