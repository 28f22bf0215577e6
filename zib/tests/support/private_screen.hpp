#pragma once

#include <sys/types.h>

#include <string>

// A virtual X server of a test's own, for the rest of the test: a test that builds for a while
// before a program shows a window need not take its turn on the shared screen of the other
// tests (RESOURCE_LOCK x_screen) for all that time, and its windows cannot cover those of a
// test that reads pixels back. Linux only.
namespace zib::testing {

class PrivateScreen {
  public:
    // Starts Xvfb on a free display and makes it this process's DISPLAY (its children's too).
    // Throws std::runtime_error when the server does not come up.
    PrivateScreen();
    ~PrivateScreen();  // stops the server and gives the process its display back
    PrivateScreen(const PrivateScreen&) = delete;
    PrivateScreen& operator=(const PrivateScreen&) = delete;

  private:
    pid_t server_ = 0;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace zib::testing
