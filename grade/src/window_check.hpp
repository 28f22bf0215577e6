#pragma once

#include <optional>
#include <string>
#include <thread>

#include "window_pixels.hpp"

// The grader's side of the window check (GradingPlan::windowCheck): a socket the program
// inherits, on which the module names its window once the drawing is saved and then waits. The
// grader reads the window's pixels on a connection of its own to the X server, while the
// program still shows it, and answers so that the program goes on to its end. What comes on the
// socket is only ever a window to look at: a program that names none, or a window that is not
// shown, has shown the grader nothing.
namespace zib::grade {

class WindowCheck {
  public:
    // Opens the socket and starts waiting on it, for a window on the X server `display`.
    // std::runtime_error when the system gives no socket.
    explicit WindowCheck(std::string display);
    WindowCheck(const WindowCheck&) = delete;
    WindowCheck& operator=(const WindowCheck&) = delete;
    ~WindowCheck();

    // The descriptor the program inherits (for its plan): open in the program, not in the
    // grader's other children, which are all started before.
    int programDescriptor() const { return program_; }

    // After the program's end: the pixels of the window it showed at the end of its run (the
    // last one it named), or nothing, with the reason in `why`.
    std::optional<Pixels> shown(std::string& why);

  private:
    void watch();
    void stop();

    std::string display_;
    int grader_ = -1, program_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::thread watcher_;
    std::optional<Pixels> pixels_;  // written by the watcher, read once it has ended
    std::string why_ = "the program showed the grader no window";
};

}  // namespace zib::grade
