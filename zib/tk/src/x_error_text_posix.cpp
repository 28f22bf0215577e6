#include <X11/Xlib.h>

#include "x_error_text.hpp"

namespace zib::tk::detail {

// Xlib's own names. Both calls read Xlib's local tables; neither talks to the server, which an
// error handler must not.
XErrorText xErrorText(const XErrorEvent& event, const std::string& request) {
    XErrorText words;
    char text[256] = "";
    XGetErrorDatabaseText(event.display, "XRequest", request.c_str(), request.c_str(), text,
                          sizeof text);
    words.request = text;
    XGetErrorText(event.display, event.error_code, text, sizeof text);
    words.error = text;
    return words;
}

}  // namespace zib::tk::detail
