#pragma once

// Ctrl-C, SIGTERM and SIGHUP while the grader works: noted rather than obeyed at once, so that the
// program it runs is stopped and everything the grader started (the virtual X servers, the
// scratch folder) is cleaned up before the grader ends, by the same signal, as a shell expects.
namespace zib::grade::interruption {

// From now on those signals are noted.
void watch();

// A descriptor that becomes readable once one of them came; -1 before watch().
int descriptor();

// The signal that came, 0 for none.
int signal();

// Ends the grader by the signal that came, if one did: the handlers are put back first.
void endLikeIt();

}  // namespace zib::grade::interruption
