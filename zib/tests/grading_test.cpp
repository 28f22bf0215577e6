#include "zib/grading.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "platform.hpp"
#include "test_platform.hpp"
#include "tk_test_support.hpp"

// The switch by which a grader runs a learner's unchanged program: its plan as text, and what a
// program does under one.
namespace zib::testing {
namespace {

GradingPlan samplePlan() {
    GradingPlan plan;
    plan.drawing = "/tmp/a folder/house.json";
    plan.picture = "/tmp/a folder/house.png";
    plan.report = "/tmp/report";
    plan.fast = false;
    plan.inputs = {{GradingPlan::Input::Kind::key, "Up"},
                   {GradingPlan::Input::Kind::click, "", -20, 35.25, 3}};
    plan.answers = {"yes", "Ada's house", ""};
    return plan;
}

TEST(GradingPlan, ReadsBackWhatItWrote) {
    const std::string text = samplePlan().text();
    EXPECT_EQ(text,
              "zib-grade 1\ndrawing /tmp/a folder/house.json\npicture /tmp/a folder/house.png\n"
              "report /tmp/report\npace normal\nkey Up\nclick -20 35.25 3\nanswer yes\n"
              "answer Ada's house\nanswer \n");
    const GradingPlan read = GradingPlan::fromText(text);
    EXPECT_EQ(read.text(), text);
    ASSERT_EQ(read.inputs.size(), 2u);
    EXPECT_EQ(read.inputs[1].kind, GradingPlan::Input::Kind::click);
    EXPECT_EQ(read.inputs[1].y, 35.25);
    EXPECT_EQ(read.answers, samplePlan().answers);

    GradingPlan checked = samplePlan();
    checked.windowCheck = 65535;
    EXPECT_NE(checked.text().find("\npace normal\nwindow-check 65535\n"), std::string::npos);
    EXPECT_EQ(GradingPlan::fromText(checked.text()).windowCheck, 65535);
}

TEST(GradingPlan, RefusesWhatWouldNotReadBackTheSame) {
    struct Case {
        std::function<void(GradingPlan&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[](GradingPlan& p) { p.drawing = "house.svg"; },
         "the drawing's file name must end in .json"},
        {[](GradingPlan& p) { p.picture = "house.gif"; },
         "the picture's file name must end in .png"},
        {[](GradingPlan& p) { p.report = "a\nb"; }, "the report holds a line end"},
        {[](GradingPlan& p) { p.answers.push_back("two\nlines"); }, "the answer holds a line end"},
        {[](GradingPlan& p) { p.inputs[0].key = "Up>[exit]"; }, "\"Up>[exit]\" is no key symbol"},
        {[](GradingPlan& p) { p.inputs[1].button = 6; }, "a click's button is one of 1 to 5"},
        {[](GradingPlan& p) { p.inputs[1].x = 1.0 / 0.0; },
         "a click needs a point of finite numbers"},
        {[](GradingPlan& p) { p.windowCheck = 65536; },
         "the window check's descriptor is a whole number from 0 to 65535"},
        {[](GradingPlan& p) { p.windowCheck = -2; },
         "the window check's descriptor is a whole number from 0 to 65535"},
    };
    for (const Case& c : cases) {
        GradingPlan plan = samplePlan();
        c.change(plan);
        EXPECT_EQ(refusal([&] { (void)plan.text(); }),
                  "The grading plan cannot be read: " + c.message);
    }
}

TEST(GradingPlan, RefusesATextThatIsNoPlan) {
    const std::string head = "zib-grade 1\ndrawing a.json\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "it is empty"},
        {"zib-grade 2\ndrawing a.json\n", "it does not begin with \"zib-grade 1\""},
        {"zib-grade 1\n", "the drawing's file name must end in .json"},
        {head + "run rm -rf /\n", "\"run rm -rf /\" is no line of a plan"},
        {head + "pace slow\n", "\"pace slow\" is no line of a plan"},
        {head + "key {exit}\n", "\"{exit}\" is no key symbol"},
        {head + "click 1 2\n", "a click needs x, y and a button"},
        {head + "click 1 nan 1\n", "\"nan\" is no number"},
        {head + "click 1 2 0\n", "a click's button is one of 1 to 5"},
        {head + "window-check 65536\n",
         "the window check's descriptor is a whole number from 0 to 65535"},
        {head + "window-check 1e3\n",
         "the window check's descriptor is a whole number from 0 to 65535"},
        {head + "window-check -1\n",
         "the window check's descriptor is a whole number from 0 to 65535"},
        {head + "window-check 99999999999999999999\n",
         "the window check's descriptor is a whole number from 0 to 65535"},
    };
    for (const auto& [text, message] : cases) {
        const std::string& plan = text;  // a lambda cannot name a structured binding in C++20
        EXPECT_EQ(refusal([&] { GradingPlan::fromText(plan); }),
                  "The grading plan cannot be read: " + message)
            << text;
    }
}

// What the program under a plan does: the test's own program started again with the switch set
// (it is read once in a process, and set by the grader before the program starts).
void drawUnderThePlan() {
    int waits = 0;
    platform::testing::standInForWaits([&](double) { ++waits; });
    Pool pool;
    Zib pen(pool);
    pen.setspeed(2);
    const std::uint64_t before = pool.app()->counters().updates;
    pen.move(100);
    pen.turn(90);
    pen.wait(1000);
    // At most one update at the end of the move's 34 steps and one for the line that replaces
    // them; none for the turn's 16 steps.
    EXPECT_LE(pool.app()->counters().updates - before, 2u);
    EXPECT_EQ(waits, 0);
    const std::vector<tk::Obj> line = pool.canvas({"coords", pen.getlastitem()}).elements();
    ASSERT_EQ(line.size(), 4u);
    // Step by step, to the last bit, as in a normal run.
    double end = line[0].toDouble();
    for (int step = 0; step < 34; ++step) {
        end += 100.0 / 34;
    }
    EXPECT_EQ(line[2].toDouble(), end);
    pool.ready();  // gives no input, saves the drawing and closes the window
    EXPECT_FALSE(pool.app()->hasMainWindow());
    platform::testing::standInForWaits({});
}

TEST(GradingSwitch, UnderAPlanAProgramDrawsTheSameWithoutPausesAndIsSavedAtReady) {
    if (std::getenv(GRADE_SWITCH) != nullptr) {
        drawUnderThePlan();
        return;
    }
    TempDir dir;
    GradingPlan plan;
    plan.drawing = dir.file("drawing.json");
    plan.report = dir.file("report.txt");
    ChildProcess child(
        {ownProgram(), "--gtest_filter=GradingSwitch.UnderAPlanAProgramDrawsTheSameWithoutPauses*"},
        {.environment = {{GRADE_SWITCH, plan.text()}}, .captureOutput = true});
    EXPECT_EQ(child.wait(), 0) << child.output();
    EXPECT_EQ(fileText(plan.report), "ready\nsaved\n");
    EXPECT_NE(fileText(plan.drawing).find("{\"kind\": \"line\", \"points\": [[0, 0], [100, 0]]"),
              std::string::npos);
}

}  // namespace
}  // namespace zib::testing
