#include "zib/grading.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "grading.hpp"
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
        {[](GradingPlan& p) { p.inputs[1].y = -1e301; },
         "a click needs a point within 1000000 px of the origin"},
        {[](GradingPlan& p) { p.drawing = "/tmp/house\r.json"; }, "the drawing holds a line end"},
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
        {head + "click 1 2 6\n", "a click's button is one of 1 to 5"},
        {head + "click 1 2 1e301\n", "a click's button is one of 1 to 5"},
        {head + "click 1 2 2147483648\n", "a click's button is one of 1 to 5"},
        {head + "click 1 2 1.5\n", "a click's button is one of 1 to 5"},
        {head + "click 1e301 2 1\n", "a click needs a point within 1000000 px of the origin"},
        // What text() refuses, reading refuses too: a CR in a text.
        {"zib-grade 1\ndrawing a.json\r\n", "the drawing holds a line end"},
        {head + "answer yes\r\n", "the answer holds a line end"},
        {head + "report /tmp/r\r\n", "the report holds a line end"},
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

TEST(GradingPlan, TakesEveryMouseButtonFrom1To5) {
    for (int button = 1; button <= 5; ++button) {
        const std::string text =
            "zib-grade 1\ndrawing a.json\npace fast\nclick 1 -2 " + std::to_string(button) + "\n";
        const GradingPlan read = GradingPlan::fromText(text);
        ASSERT_EQ(read.inputs.size(), 1u);
        EXPECT_EQ(read.inputs[0].button, button);
        EXPECT_EQ(read.text(), text);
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
    pen.setwidth(4);
    EXPECT_TRUE(pool.getautoupdate()) << "the program's own switch stays as it set it";
    const tk::App::Counters before = pool.app()->counters();
    pen.move(100);
    pen.turn(90);
    pen.wait(1000);
    // No update for the move's 34 steps, the line or the turn's 16 steps, and no step lines:
    // the target's colour, the line, the shape moved and turned.
    EXPECT_EQ(pool.app()->counters().updates, before.updates);
    EXPECT_LE(pool.app()->counters().calls - before.calls, 6u);
    EXPECT_EQ(waits, 0);
    const std::vector<tk::Obj> line = pool.canvas({"coords", pen.getlastitem()}).elements();
    ASSERT_EQ(line.size(), 4u);
    // Step by step, to the last bit, as in a normal run.
    double end = line[0].toDouble();
    for (int step = 0; step < 34; ++step) {
        end += 100.0 / 34;
    }
    EXPECT_EQ(line[2].toDouble(), end);
    // The program's own picture, saved before the window was ever updated, holds the whole
    // square.
    for (int side = 0; side < 3; ++side) {
        pen.move(100);
        pen.turn(90);
    }
    const std::string picture = detail::grading::plan()->drawing + ".own.png";
    pool.save(picture);
    const Picture saved = readPicture(*pool.app(), picture);
    const int x0 = saved.width / 2, y0 = saved.height / 2;  // the origin, near enough
    for (const Point& side : {Point{50, 0}, Point{100, 50}, Point{50, 100}, Point{0, 50}}) {
        EXPECT_TRUE(holdsNear(saved, x0 + static_cast<int>(side.first),
                              y0 - static_cast<int>(side.second), Pixel{0, 0, 0}))
            << side.first << ", " << side.second;
    }
    // A timer still fires while the program draws, though no step updates the window.
    bool fired = false;
    pool.listen("<Timer>", [&](const PoolEvent&) { fired = true; });
    const std::uint64_t updates = pool.app()->counters().updates;
    for (int k = 0; k < 200'000 && !fired; ++k) {
        pen.move(1);
    }
    EXPECT_TRUE(fired);
    EXPECT_EQ(pool.app()->counters().updates, updates);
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

// This test's other half, the same test started again with the switch set to `plan`: its exit
// status, with what it wrote in `output`.
int underThePlan(const std::string& test, const GradingPlan& plan, std::string& output) {
    ChildProcess child({ownProgram(), "--gtest_filter=GradingSwitch." + test},
                       {.environment = {{GRADE_SWITCH, plan.text()}}, .captureOutput = true});
    const int status = child.wait();
    output = child.output();
    return status;
}

GradingPlan planIn(const TempDir& dir) {
    GradingPlan plan;
    plan.drawing = dir.file("drawing.json");
    plan.report = dir.file("report.txt");
    return plan;
}

TEST(GradingSwitch, AProgramThatCallsExitBeforeReadyIsSavedAsItStands) {
    if (std::getenv(GRADE_SWITCH) != nullptr) {
        Pool pool;
        Zib pen(pool);
        pen.move(50);
        std::exit(0);  // no destructor runs, of the pool or of anything else
    }
    TempDir dir;
    const GradingPlan plan = planIn(dir);
    std::string output;
    EXPECT_EQ(underThePlan("AProgramThatCallsExitBeforeReady*", plan, output), 0) << output;
    EXPECT_EQ(fileText(plan.report), "saved\n");
    EXPECT_NE(fileText(plan.drawing).find("{\"kind\": \"line\", \"points\": [[0, 0], [50, 0]]"),
              std::string::npos);
}

TEST(GradingSwitch, AnInputThatFailsIsNotedAndTheOthersAreGivenAndTheDrawingSaved) {
    if (std::getenv(GRADE_SWITCH) != nullptr) {
        Pool pool;
        Zib pen(pool);
        pool.listen("<Up>", [&](const PoolEvent&) { pen.move(20); });
        pool.ready();
        return;
    }
    TempDir dir;
    GradingPlan plan = planIn(dir);
    // A key symbol by its form that Tk does not know, between two it knows.
    plan.inputs = {{GradingPlan::Input::Kind::key, "Up"},
                   {GradingPlan::Input::Kind::key, "Enter"},
                   {GradingPlan::Input::Kind::key, "Up"}};
    std::string output;
    EXPECT_EQ(underThePlan("AnInputThatFailsIsNoted*", plan, output), 0) << output;
    const std::string report = fileText(plan.report);
    EXPECT_EQ(report.rfind("ready\nfailed ", 0), 0u) << report;
    EXPECT_NE(report.find("Enter"), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - 6), "saved\n") << report;
    EXPECT_NE(fileText(plan.drawing).find("[[20, 0], [40, 0]]"), std::string::npos)
        << "the second Up was given";
}

TEST(GradingSwitch, DialogsInARowTakeTheAnswersInTurn) {
    if (OS_WINDOWS) {
        // There a question is the system's own message box, which has no entry or buttons of
        // the toolkit's to answer through; the grader runs programs on Linux only.
        GTEST_SKIP() << "a question is Windows' own message box";
    }
    if (std::getenv(GRADE_SWITCH) != nullptr) {
        Pool pool;
        Zib pen(pool);
        EXPECT_EQ(pen.read("Your name?"), "Ada");
        EXPECT_FALSE(pen.message("question", "A circle?"));
        EXPECT_EQ(pen.read("Your friend's name?"), "Bob");
        EXPECT_TRUE(pen.message("question", "A square?"));
        pool.ready();
        return;
    }
    TempDir dir;
    GradingPlan plan = planIn(dir);
    plan.answers = {"Ada", "no", "Bob", "yes"};
    std::string output;
    EXPECT_EQ(underThePlan("DialogsInARow*", plan, output), 0) << output;
    EXPECT_EQ(fileText(plan.report), "ready\nsaved\n") << "no dialog went unanswered";
}

TEST(GradingSwitch, AtTheNormalPaceTheProgramsPausesAreKept) {
    if (std::getenv(GRADE_SWITCH) != nullptr) {
        std::vector<double> waits;
        platform::testing::standInForWaits([&](double seconds) { waits.push_back(seconds); });
        Pool pool;
        Zib pen(pool);
        pen.setspeed(2);
        pen.move(100);
        const std::size_t moving = waits.size();
        pen.wait(1000);
        platform::testing::standInForWaits({});
        // Each of the move's steps pauses, and the program's own wait is a second long.
        EXPECT_GE(moving, 34u);
        ASSERT_EQ(waits.size(), moving + 1);
        EXPECT_DOUBLE_EQ(waits.back(), 1.0);
        pool.ready();
        return;
    }
    TempDir dir;
    GradingPlan plan = planIn(dir);
    plan.fast = false;
    std::string output;
    EXPECT_EQ(underThePlan("AtTheNormalPace*", plan, output), 0) << output;
    EXPECT_EQ(fileText(plan.report), "ready\nsaved\n");
}

}  // namespace
}  // namespace zib::testing
