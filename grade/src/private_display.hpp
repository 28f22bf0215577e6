#pragma once

#include <sys/types.h>

#include <string>

// A virtual X server of the grader's own, for a machine without a screen (a course platform,
// CI): started on a free display number, stopped when the grading ends, also when the grader
// itself is killed.
namespace zib::grade {

class PrivateDisplay {
  public:
    // Starts Xvfb; throws std::runtime_error when it cannot. Servers started one after the other
    // come up side by side.
    PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay();

    // Waits until the server takes clients; throws std::runtime_error when it does not come up.
    // Once it has returned, name() and socket() say where the server is.
    void awaitClients();
    // Asks the server to end and lets it go on if someone stopped it; the destructor waits for
    // its end. Servers asked one after the other end side by side.
    void askToEnd();

    // The display's name, such as ":3".
    const std::string& name() const { return name_; }
    // The server's socket, the one way in for a program in a sandbox.
    const std::string& socket() const { return socket_; }
    // Its process, which the grader leaves alone until it stops it.
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = 0;
    int readyFd_ = -1;  // where the server writes its display number
    std::string name_;
    std::string socket_;
};

}  // namespace zib::grade
