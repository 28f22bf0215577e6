// Closing the window is how most learners' programs end: whatever the program is doing when the
// close request comes (drawing, waiting, showing a dialog, sitting in ready()), it ends with
// status 0, at most one line on standard error and nothing left in its folder (no core file).
// Each program here is built as a learner builds it and closed by a real close request through
// the X server, as a window manager's close button sends it; the programs that only wait are
// closed on both systems (closing_wait_test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "closing_check.hpp"
#include "screen_watch.hpp"
#include "test_platform.hpp"
#include "tk_test_support.hpp"

namespace zib {
namespace {

using testing::Picture;
using testing::Pixel;

// When the test sends the close request: as soon as the window maps (the program is then
// drawing, or waiting, as the program is written), once a dialog of that title has opened over
// it, or once the window shows the finished drawing (the program is then in ready()).
struct Moment {
    std::string dialog;                                 // wait for this window first
    std::function<bool(const Picture&)> drawingDone{};  // or for this picture
};

struct Case {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::string title;
    Moment moment;
};

// Whether the pixel of the pool point (x, y), y up, in the picture of the pool's window is near
// `colour`. A window that is not laid out yet is smaller than the point's place: not yet.
bool poolPixelIs(const Picture& picture, int x, int y, const Pixel& colour, int tolerance = 40) {
    const int column = picture.width / 2 + x;
    const int row = picture.height / 2 - y;
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height) {
        return false;
    }
    const Pixel& pixel = picture.at(column, row);
    for (std::size_t c = 0; c < 3; ++c) {
        if (std::abs(pixel[c] - colour[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

// A filled square of side 100 from the origin, up and to the right: its fill shows in the
// middle once the fourth side closed it.
std::function<bool(const Picture&)> squareFilled(Pixel colour) {
    return [colour](const Picture& picture) { return poolPixelIs(picture, 50, 50, colour); };
}

// The star example's last step before ready(): its navy caption, written from (0, -170) to the
// right and up, clear of the star above and of the agent at the caption's start.
bool starCaptionWritten(const Picture& picture) {
    const Pixel navy{0, 0, 128};
    for (int x = 30; x < 120; ++x) {
        for (int y = -168; y < -158; ++y) {
            if (poolPixelIs(picture, x, y, navy, 60)) {
                return true;
            }
        }
    }
    return false;
}

const Moment atMap{};

class ClosingAProgram : public ::testing::TestWithParam<Case> {};

TEST_P(ClosingAProgram, EndsItWithStatusZeroAndAtMostOneLine) {
    const Case& c = GetParam();
    std::vector<std::string> argv{c.program};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    testing::closeAndCheck(
        argv, c.title,
        [&](testing::WindowWatch& watch, const testing::WindowWatch::Mapped& window) {
            if (!c.moment.dialog.empty()) {
                ASSERT_NE(watch.waitForMap(c.moment.dialog, 30000).window, 0u)
                    << "no dialog appeared";
            }
            if (c.moment.drawingDone) {
                testing::ScreenWatch screen(window.window);
                ASSERT_TRUE(screen.waitUntil(c.moment.drawingDone, 60000))
                    << "the drawing never ended";
            }
        });
}

// CTest lists the cases by their names, not by their bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Pixel readmeYellow{255, 204, 0};
const Pixel orange{255, 165, 0};

INSTANTIATE_TEST_SUITE_P(
    InEveryState, ClosingAProgram,
    ::testing::Values(
        Case{"ReadmeFirstProgramWhileDrawing",
             ZIB_CLOSING_README_FIRST_PROGRAM,
             {},
             "The Pool",
             atMap},
        Case{"ReadmeFirstProgramInReady",
             ZIB_CLOSING_README_FIRST_PROGRAM,
             {},
             "The Pool",
             {"", squareFilled(readmeYellow)}},
        Case{"StarExampleWhileDrawing", ZIB_EXAMPLE_STAR, {}, "Star", atMap},
        Case{"StarExampleInReady", ZIB_EXAMPLE_STAR, {}, "Star", {"", starCaptionWritten}},
        Case{"WaitLoopDuringAWait", ZIB_CLOSING_WAIT_LOOP, {}, "Waiting", atMap},
        Case{"CloseHandlerWhileDrawing", ZIB_CLOSING_CLOSE_HANDLER, {}, "Closing itself", atMap},
        Case{"CloseHandlerInReady",
             ZIB_CLOSING_CLOSE_HANDLER,
             {},
             "Closing itself",
             {"", squareFilled(orange)}},
        Case{"InsideAMessageBox", ZIB_CLOSING_INSIDE_DIALOG, {}, "Asking", {"Info"}},
        Case{"InsideATextInput", ZIB_CLOSING_INSIDE_DIALOG, {"read"}, "Asking", {"Input"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace zib
