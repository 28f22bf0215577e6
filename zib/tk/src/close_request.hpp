#pragma once

#include <tk.h>

#include <vector>

// Where the window manager's close request arrives differs by windowing system: one source per
// platform, the build compiles the one that fits.
namespace zib::tk::detail {

// The windows that Tk's event for a close request of the top-level window `toplevel` names: on
// X11 Tk's window and the wrapper around it, which holds the window's title and protocols; on
// Windows Tk's window, to which Tk hands its frame's close message.
std::vector<Window> closeRequestWindows(Tk_Window toplevel);

// Whether the system holds events for the program (of the display of `window`) that Tk has not
// taken yet, answered without waiting: a cheap look before Tk's own, which costs far more. Tk
// takes one of Windows' messages per event pass; on X11 a pass reads everything that came.
bool systemEventsWaiting(Tk_Window window);

}  // namespace zib::tk::detail
