#pragma once

#include <functional>
#include <string>

#include "zib/tk/app.hpp"

// Runs an example program's main() inside the test, on the real toolkit.
namespace zib::examples {

// Where the example's pool is: its application and its canvas's widget path.
struct Running {
    tk::App& app;
    std::string canvas;
};

// Calls `main`, the example's main() compiled under another name. The test's own main window is
// made first and withdrawn, so the example's pool opens as a top-level window of its own and
// its ready() keeps running the event loop until the test is done. Once the program waits in
// that loop, with its drawing finished, `whenWaiting` looks at it or sends it input; then the
// test ends the loop. Gives what main() returned; a test that never gets there fails after
// `timeoutMs`.
int runExample(int (*main)(), const std::function<void(Running&)>& whenWaiting,
               int timeoutMs = 60000);

}  // namespace zib::examples
