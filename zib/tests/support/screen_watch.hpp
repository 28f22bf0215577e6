#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "tk_test_support.hpp"

#include "picture.hpp"

// What a person sees of any client's window, and keys typed into it, through the X server:
// for programs that the tests cannot reach through Tk, such as Windows programs under Wine.
// Pictures are the test support's, the same as those read back from Tk's own windows.
namespace zib::testing {

class ScreenWatch {
  public:
    explicit ScreenWatch(unsigned long window);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    Picture picture();
    // Blocks until `holds` is true of the window's picture: checked at once and again whenever
    // the X server reports a change of the window's content (no polling). False after
    // `timeoutMs`.
    bool waitUntil(const std::function<bool(const Picture&)>& holds, int timeoutMs);
    // Gives the window the keyboard focus, as a window manager does when it is clicked; the
    // test's X server has no window manager.
    void focus();
    // Presses and releases a key, by its X name ("Right", "space"), with the test extension, as
    // a person's keyboard would.
    void press(const std::string& keysym);

  private:
    // Blocks until the X server reports a change of the window, or until `deadline`.
    bool waitForDamage(std::chrono::steady_clock::time_point deadline);

    void* display_;
    unsigned long window_;
    unsigned long damage_;
    int damageEvent_ = 0;
};

}  // namespace zib::testing
