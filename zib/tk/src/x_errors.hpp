#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct Tcl_Interp;

// X errors. Xlib's default handler ends the process at once, without unwinding; Tk hands it
// every error that none of Tk's own handlers claims. The bridge claims them instead.
namespace zib::tk::detail {

// Collects the X errors of the display of `interp`'s main window from now on. One handler
// serves each display for the life of the process, as Tk keeps its displays open until then.
void watchXErrors(Tcl_Interp* interp);

// One toolkit call in progress. The X errors that arrive while it is the innermost call are
// kept for it; errors that arrive outside any call are reported on standard error at once.
class XErrorScope {
  public:
    XErrorScope();
    ~XErrorScope();
    XErrorScope(const XErrorScope&) = delete;
    XErrorScope& operator=(const XErrorScope&) = delete;

    // The first error kept for this call, if any; the others are reported on standard error.
    std::optional<std::string> take();

  private:
    std::size_t first_;  // where this call's errors begin among those kept
};

}  // namespace zib::tk::detail
