// A learner's program that only waits handles no events meanwhile, yet the person who closes its
// window must see it end: in a loop of waits, in one long wait, in waits inside a handler. Each
// program shows its Stop button just before it starts to wait, so the close request comes while
// it waits; it ends as every closed program does (closing_check.hpp). On both systems.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "closing_check.hpp"

namespace zib {
namespace {

struct WaitCase {
    std::string name;
    std::string how;  // the program's argument
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class ClosingAWaitingProgram : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ClosingAWaitingProgram, EndsItWithStatusZeroAndAtMostOneLine) {
    std::vector<std::string> argv{ZIB_CLOSING_WAIT_ONLY};
    if (!GetParam().how.empty()) {
        argv.push_back(GetParam().how);
    }
    testing::closeAndCheck(
        argv, "Only waiting",
        [](testing::WindowWatch& watch, const testing::WindowWatch::Mapped& window) {
            // The button's lower-left corner is the middle of the canvas of 400 x 300 pixels
            // (of the widget's 402 x 302, or 404 x 304 on Windows), which the window's inside
            // begins with: a point a little up and right of it is the button's, three window
            // levels below the top-level window. The window may still be taking its size when
            // it maps, so the point is not taken from there.
            ASSERT_TRUE(watch.waitForDescendantAt(window.window, 210, 142, 3, true, 30000))
                << "the Stop button never appeared";
        });
}

INSTANTIATE_TEST_SUITE_P(Waits, ClosingAWaitingProgram,
                         ::testing::Values(WaitCase{"ALoopOfWaitsAlone", ""},
                                           WaitCase{"OneLongWait", "long"},
                                           WaitCase{"WaitsInsideAHandler", "handler"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zib
