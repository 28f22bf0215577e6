#include "x_error_text.hpp"

namespace zib::tk::detail {

// Tk's stand-in for Xlib on Windows has no tables of names: the numbers are all there is.
XErrorText xErrorText(const XErrorEvent& event, const std::string& request) {
    return {request, std::to_string(event.error_code)};
}

}  // namespace zib::tk::detail
