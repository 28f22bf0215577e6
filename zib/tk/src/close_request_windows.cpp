// The window system's types first: Tk's platform declarations use them.
#include <windows.h>
// clang-format off
#include <tk.h>
// clang-format on

#include "close_request.hpp"

namespace zib::tk::detail {

std::vector<Window> closeRequestWindows(Tk_Window toplevel) { return {Tk_WindowId(toplevel)}; }

bool systemEventsWaiting(Tk_Window) { return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0; }

}  // namespace zib::tk::detail
