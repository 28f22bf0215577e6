#pragma once

#include <X11/Xlib.h>

#include <chrono>

// What the X11 test helpers share about talking to the X server (window_system_posix.cpp).
namespace zib::testing {

// Sends `window` a window manager's message of the WM_PROTOCOLS kind, named by `protocol`
// ("WM_DELETE_WINDOW", "WM_TAKE_FOCUS"); the caller flushes.
void sendWmProtocol(Display* display, Window window, const char* protocol);

// Blocks until the X connection has something to read, or until `deadline`: false then.
bool waitForConnection(Display* display, std::chrono::steady_clock::time_point deadline);

}  // namespace zib::testing
