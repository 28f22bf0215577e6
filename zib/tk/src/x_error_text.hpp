#pragma once

#include <tk.h>

#include <string>

namespace zib::tk::detail {

// Words for a failed X request and its error, one source per windowing system. `request` is the
// request's number as text ("62", or "130.3" for an extension's request).
struct XErrorText {
    std::string request;
    std::string error;
};
XErrorText xErrorText(const XErrorEvent& event, const std::string& request);

}  // namespace zib::tk::detail
