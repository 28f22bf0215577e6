// The module's interface under random programs. Each input is read as a short program (see
// program.hpp): a pool made with options from the input, then operations on it and on a few
// agents, with numbers on every boundary (0, negatives, huge, NaN, infinities) and texts from a
// dictionary and raw bytes (NUL characters, bytes that are no UTF-8, script syntax). Handlers
// and push-button callbacks run operations of their own, and events, timers and the window
// manager's close request trigger them through Tk's own event path.
//
// Besides crashes, sanitizer reports and hangs, a finding is:
//   - a call that ends with an exception other than ZibError, TkError, std::invalid_argument
//     or EncodingError (findings.hpp);
//   - a broken invariant between two operations (invariants.hpp: the agents' shape items,
//     what exited agents leave, the stacking of shapes over traces, top-level windows left
//     behind, and the marker command that no text may ever run);
//   - a handler that receives an event record that was never filled in.
//
// It needs an X display (the tests' virtual one will do). Modal dialogs are answered by an
// armed timer (hand.hpp); the event loop of ready() is ended by one that closes every window.
#include <cstddef>
#include <cstdint>

#include "program.hpp"
#include "sample_files.hpp"
#include "session.hpp"

// The leaks forgiven here are those of scripts/lib/leaks.supp, built in so that a found input
// replays with nothing set in the environment: fontconfig, which Tk reaches through Xft, keeps
// the font patterns it matched for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zib::fuzz::makeSampleFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zib::fuzz::Program program = zib::fuzz::decodeProgram(data, size);
    zib::fuzz::Session session(program);
    session.run();
    return 0;
}
