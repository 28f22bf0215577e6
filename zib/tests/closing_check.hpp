#pragma once

// Closing a learner's program by a real close request through the system, as a window
// manager's close button sends it, and what must hold then: status 0, at most the one line that
// says why the rest of the program did not run, nothing left in its folder (no core file).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "test_platform.hpp"
#include "tk_test_support.hpp"

namespace zib::testing {

// Blocks until the moment to close has come, given the program's window once it maps.
using ClosingMoment = std::function<void(WindowWatch&, const WindowWatch::Mapped&)>;

inline void closeAndCheck(const std::vector<std::string>& argv, const std::string& title,
                          const ClosingMoment& moment) {
    TempDir folder;
    WindowWatch watch;
    ChildProcess program(argv, {.workingDir = folder.path(), .captureErrors = true});

    const WindowWatch::Mapped window = watch.waitForMap(title, 30000);
    ASSERT_NE(window.window, 0u) << "the program's window never appeared";
    if (moment) {
        moment(watch, window);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    watch.sendCloseRequest(window.window);

    EXPECT_EQ(program.wait(), 0) << "standard error: " << program.errors();
    EXPECT_FALSE(program.killed());
    std::string errors = program.errors();
    std::erase(errors, '\r');  // Windows' text streams end their lines with CR LF
    EXPECT_TRUE(errors.empty() || errors ==
                                      "zib: the pool's window was closed, so the program "
                                      "ends here.\n")
        << errors;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "the program left files behind";
}

}  // namespace zib::testing
