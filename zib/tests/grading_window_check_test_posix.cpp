#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "screen_watch.hpp"
#include "test_platform.hpp"
#include "tk_test_support.hpp"
#include "zib/grading.hpp"
#include "zib/zib.hpp"

// The window check under a grader's plan: each time the drawing is saved, the module names its
// window on the socket the grader handed over and waits, the window still showing the drawing,
// until the grader answers or goes.
namespace zib::testing {
namespace {

// The program under the plan: a thick red line, and ready(); then a second pool in turn.
void drawUnderThePlan() {
    {
        Pool pool({.width = 200, .height = 200});
        Zib pen(pool, false);
        pen.setcolor("red");
        pen.setwidth(9);
        pen.move(60);
        pool.ready();
    }
    Pool second({.width = 100, .height = 100});
    second.ready();
}

// One line from the socket, waited for a minute at most.
std::string lineFrom(int socket) {
    std::string line;
    char c = 0;
    pollfd readable{socket, POLLIN, 0};
    while (::poll(&readable, 1, 60000) == 1 && ::recv(socket, &c, 1, 0) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

enum class Grader { answers, goesAway };

void gradeOnce(Grader grader) {
    TempDir dir;
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ::fcntl(ends[1], F_SETFD, 0);  // the program's end, inherited
    GradingPlan plan;
    plan.drawing = dir.file("drawing.json");
    plan.report = dir.file("report.txt");
    plan.windowCheck = ends[1];
    ChildProcess child({ownProgram(), "--gtest_filter=GradingWindowCheck.TheModuleShows*"},
                       {.environment = {{GRADE_SWITCH, plan.text()}}, .captureOutput = true});
    ::close(ends[1]);
    const std::string line = lineFrom(ends[0]);
    ASSERT_EQ(line.rfind("window 0x", 0), 0u) << line << child.output();
    // Saved and noted before, and the window still there, showing the line in red.
    EXPECT_EQ(fileText(plan.report), "ready\nsaved\n");
    EXPECT_NE(fileText(plan.drawing).find("\"kind\": \"line\""), std::string::npos);
    ScreenWatch watch(std::stoul(line.substr(7), nullptr, 16));
    const Picture shown = watch.picture();
    int red = 0;
    for (const Pixel& pixel : shown.pixels) {
        red += pixel == Pixel{255, 0, 0} ? 1 : 0;
    }
    EXPECT_GT(red, 9 * 50) << "the line, 60 px long and 9 px wide";
    if (grader == Grader::answers) {
        ASSERT_EQ(::send(ends[0], "\n", 1, MSG_NOSIGNAL), 1);
        // The second pool's save names its own window.
        const std::string next = lineFrom(ends[0]);
        EXPECT_EQ(next.rfind("window 0x", 0), 0u) << next;
        EXPECT_NE(next, line);
        ASSERT_EQ(::send(ends[0], "\n", 1, MSG_NOSIGNAL), 1);
    }
    ::close(ends[0]);
    EXPECT_EQ(child.wait(), 0) << child.output();
}

TEST(GradingWindowCheck, TheModuleShowsTheGraderItsDrawnWindowAndWaitsForItsAnswer) {
    if (std::getenv(GRADE_SWITCH) != nullptr) {
        drawUnderThePlan();
        return;
    }
    gradeOnce(Grader::answers);
    gradeOnce(Grader::goesAway);  // the program ends all the same
}

TEST(GradingWindowCheck, WithoutASocketTheProgramIsSavedAndEndsAsAlways) {
    if (std::getenv(GRADE_SWITCH) != nullptr) {
        drawUnderThePlan();
        return;
    }
    TempDir dir;
    GradingPlan plan;
    plan.drawing = dir.file("drawing.json");
    plan.report = dir.file("report.txt");
    plan.windowCheck = 999;  // no descriptor the program has
    ChildProcess child({ownProgram(), "--gtest_filter=GradingWindowCheck.WithoutASocket*"},
                       {.environment = {{GRADE_SWITCH, plan.text()}}, .captureOutput = true});
    EXPECT_EQ(child.wait(), 0) << child.output();
    EXPECT_EQ(fileText(plan.report), "ready\nsaved\nready\nsaved\n");  // both pools
}

}  // namespace
}  // namespace zib::testing
