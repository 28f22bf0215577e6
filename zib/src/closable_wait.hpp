#pragma once

namespace zib {
class Pool;
}

namespace zib::detail {

// The pause of Zib::wait, `seconds` long. A pool's own window closed meanwhile by the person
// (its close request, where the program has no close handler) goes within one pause step, as
// the event loop would close it, and the wait ends with WindowClosedError like the next use of
// the window would: a program that only waits can be closed. A wait for a window that is gone
// already fails so at once. Nothing else runs during the pause: no handler, timer or binding.
// `pool` is null for an agent that has exited; then, and for a pool embedded in its caller's
// window, it is a plain pause.
void closableWait(Pool* pool, double seconds);

}  // namespace zib::detail
