#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grading.hpp"
#include "picture.hpp"
#include "zib/pool.hpp"

// A learner's program run by the grader: scripted input through the program's own handlers,
// answers to its dialogs, and the ways a program can go wrong.
namespace zib::grade::testing {
namespace {

// The items of a saved drawing of one kind.
std::vector<nlohmann::json> itemsOf(const nlohmann::json& drawing, const std::string& kind) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& item : drawing["items"]) {
        if (item["kind"] == kind) {
            found.push_back(item);
        }
    }
    return found;
}

using Points = std::vector<std::vector<double>>;

TEST(GradeRun, KeysAndClicksReachTheProgramsHandlersAndPushButtons) {
    TempDir dir;
    // Up walks 20 px, Left turns, a click draws to the point, and the one on "Dot" presses it.
    const nlohmann::json drawing =
        gradedDrawing(dir, "drawn",
                      {"--keys", "Up Left", "--keys", "Up", "--click", "50,-60", "--click",
                       "-130,120", "--", testProgram("interactive")});
    const std::vector<nlohmann::json> lines = itemsOf(drawing, "line");
    ASSERT_EQ(lines.size(), 3u) << drawing.dump(2);
    EXPECT_EQ(lines[0]["points"].get<Points>(), (Points{{0, 0}, {20, 0}}));
    EXPECT_EQ(lines[1]["points"].get<Points>(), (Points{{20, 0}, {20, 20}}));
    EXPECT_EQ(lines[2]["points"].get<Points>(), (Points{{20, 20}, {50, -60}}));
    const std::vector<nlohmann::json> dots = itemsOf(drawing, "dot");
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0]["centre"].get<std::vector<double>>(), (std::vector<double>{50, -60}));
    EXPECT_EQ(drawing["agents"].size(), 1u) << "the pen, still shown";
}

TEST(GradeRun, DialogsBeforeReadyTakeTheAnswersInTheOrderTheyOpen) {
    TempDir dir;
    const nlohmann::json drawing = gradedDrawing(
        dir, "answered",
        {"--answer", "yes", "--answer", "Ada's", "--", testProgram("interactive"), "dialogs"});
    EXPECT_EQ(itemsOf(drawing, "circle").size(), 1u) << "yes to \"A circle?\"";
    const std::vector<nlohmann::json> texts = itemsOf(drawing, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]["text"], "Ada's");

    // No: no circle; no answer left for the text input: cancelled, and said so.
    const ProcessResult short_ = grade({"run", "--answer", "no", "--save", dir.file("short.json"),
                                        "--", testProgram("interactive"), "dialogs"});
    EXPECT_EQ(short_.status, 0) << short_.output;
    EXPECT_NE(short_.output.find("a dialog (\"Input\") found no answer left"), std::string::npos)
        << short_.output;
    const nlohmann::json unanswered = drawingIn(dir.file("short.json"));
    EXPECT_TRUE(itemsOf(unanswered, "circle").empty());
    EXPECT_TRUE(itemsOf(unanswered, "text").empty());
}

TEST(GradeRun, AProgramThatNeverCallsReadyIsSavedAsItsPoolGoes) {
    TempDir dir;
    // Returning from main, or calling exit(), which runs no destructor of the pool.
    for (const std::string how : {"no-ready", "exit"}) {
        const nlohmann::json drawing =
            gradedDrawing(dir, how, {"--", testProgram("misbehaving"), how});
        const std::vector<nlohmann::json> lines = itemsOf(drawing, "line");
        ASSERT_EQ(lines.size(), 1u) << how;
        EXPECT_EQ(lines[0]["points"].get<Points>(), (Points{{0, 0}, {50, 0}})) << how;
    }
}

TEST(GradeRun, EveryMouseButtonFrom1To5IsClicked) {
    TempDir dir;
    const ProcessResult result = grade(
        {"run", "--click", "0,0,1", "--click", "0,0,2", "--click", "0,0,3", "--click", "0,0,4",
         "--click", "0,0,5", "--save", dir.file("clicked.json"), "--", testProgram("interactive")});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("failed"), std::string::npos) << result.output;
}

TEST(GradeRun, AKeyNameTkDoesNotKnowIsRefusedBeforeTheProgramStarts) {
    TempDir dir;
    const ProcessResult result =
        grade({"run", "--keys", "Up Enter", "--save", dir.file("drawing.json"), "--",
               testProgram("misbehaving"), "no-ready"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output.rfind("zib-grade: --keys: Enter is no key name; the Enter key is "
                                  "Return\nusage: zib-grade run",
                                  0),
              0u)
        << result.output;
    EXPECT_FALSE(std::ifstream(dir.file("drawing.json")).good()) << "the program never ran";
}

struct Failure {
    std::string name;
    std::vector<std::string> options;  // before the program
    std::string program;
    std::string how;            // the program's argument
    std::string verdict;        // what follows the program's name
    std::string standardError;  // part of what the report says besides
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class GradeRunFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(GradeRunFailure, EndsWithStatus2AndSaysWhy) {
    const Failure& failure = GetParam();
    TempDir dir;
    std::vector<std::string> args = {"run", "--save", dir.file("drawing.json")};
    args.insert(args.end(), failure.options.begin(), failure.options.end());
    args.insert(args.end(), {"--", failure.program});
    if (!failure.how.empty()) {
        args.push_back(failure.how);
    }
    const ProcessResult result = grade(args);
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_EQ(result.output.rfind("zib-grade: " + failure.program + failure.verdict + "\n", 0), 0u)
        << result.output;
    EXPECT_NE(result.output.find(failure.standardError), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("is saved in"), std::string::npos) << result.output;
}

std::string failureName(const ::testing::TestParamInfo<Failure>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Programs, GradeRunFailure,
    ::testing::Values(
        Failure{"UncaughtError",
                {},
                testProgram("misbehaving"),
                "uncaught",
                " ended with an error: 'reed' is no valid color",
                "zib: 'reed' is no valid color"},
        Failure{"Crash", {}, testProgram("misbehaving"), "crash", " crashed (Aborted)", ""},
        // Shown escaped: the terminal neither goes back to the line's start nor clears it.
        Failure{"ForgedLine",
                {},
                testProgram("misbehaving"),
                "forge",
                " ended with an error: 'reed' is no valid color",
                "  \\r\\x1b[2Kzib-grade: the drawing is saved\n"},
        Failure{
            "ErrorInAHandler",
            {"--keys", "space"},
            testProgram("misbehaving"),
            "handler-error",
            " reported an error that it did not handle",
            "zib: error in event handler for \"<space>\" (Key event): 'reed' is no valid color"},
        Failure{"Forever",
                {"--timeout", "2"},
                testProgram("misbehaving"),
                "forever",
                " ran past the time limit of 2 s and was stopped",
                ""},
        Failure{"NoSuchProgram",
                {},
                "./no-such-program",
                "",
                " could not be started: No such file or directory",
                ""}),
    failureName);

// A drawing is believed only when it draws what the window showed, read by the grader itself:
// whatever the program writes, forged or deleted data fails.
const std::string forgedDrawing = ": the drawing data does not match the window";

INSTANTIATE_TEST_SUITE_P(
    ForgedDrawing, GradeRunFailure,
    ::testing::Values(Failure{"JsonWithoutWindow",
                              {},
                              testProgram("forger"),
                              "json-without-window",
                              forgedDrawing,
                              "the program showed the grader no window"},
                      Failure{"SavedNote",
                              {},
                              testProgram("forger"),
                              "saved-note",
                              forgedDrawing,
                              "its saved drawing.json cannot be read: No such file"},
                      Failure{"OwnWindowCheck",
                              {},
                              testProgram("forger"),
                              "own-window-check",
                              forgedDrawing,
                              "pixels are not what the drawing data draws"},
                      Failure{"OverwrittenAfterSave",
                              {},
                              testProgram("forger"),
                              "overwrite-after-save",
                              forgedDrawing,
                              "pixels are not what the drawing data draws"},
                      Failure{"UnderAnImage",
                              {},
                              testProgram("forger"),
                              "under-an-image",
                              forgedDrawing,
                              "pixels are not what the drawing data draws"},
                      // Drawn again where nothing the program left has a say.
                      Failure{"ServerSettingsLeftBehind",
                              {},
                              testProgram("forger"),
                              "settings-left-behind",
                              forgedDrawing,
                              "pixels are not what the drawing data draws"},
                      Failure{"DeletedAfterSave",
                              {},
                              testProgram("forger"),
                              "delete-after-save",
                              forgedDrawing,
                              "its saved drawing.json cannot be read: No such file"}),
    failureName);

TEST(GradeRun, TheWindowsPictureIsSavedBesideTheDrawingAtTheWindowsSize) {
    TempDir dir;
    const nlohmann::json drawing = gradedDrawing(dir, "house", {"--", testProgram("house")});
    Pool pool;
    const zib::testing::Picture picture =
        zib::testing::readPicture(*pool.app(), dir.file("house.png"));
    EXPECT_EQ(picture.width, drawing["width"]);
    EXPECT_EQ(picture.height, drawing["height"]);
    // The square's middle, at (50, 50) from the middle of the 400 x 400 pool, is blue.
    EXPECT_EQ(picture.at(250, 150), (zib::testing::Pixel{0, 0, 255}));
    EXPECT_EQ(picture.at(100, 300), (zib::testing::Pixel{255, 255, 255}));
}

TEST(GradeRun, ATextBrokenIntoLinesMatchesTheWindowThatShowedIt) {
    TempDir dir;
    const nlohmann::json drawing =
        gradedDrawing(dir, "wrapped", {"--", testProgram("house"), "wrapped"});
    const std::vector<nlohmann::json> texts = itemsOf(drawing, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]["wrap"], 40);
}

TEST(GradeRun, ClassWorkOfEveryKindOfItemMatchesTheWindowThatShowedIt) {
    TempDir dir;
    const nlohmann::json drawing = gradedDrawing(dir, "class", {"--", testProgram("class_work")});
    for (const char* kind : {"line", "circle", "dot", "polygon", "text", "button", "image"}) {
        EXPECT_FALSE(itemsOf(drawing, kind).empty()) << kind << "\n" << drawing.dump(2);
    }
    EXPECT_EQ(drawing["agents"].size(), 1u);
}

TEST(GradeRun, PoolsShownInTurnAreJudgedByTheLastWindowSaved) {
    TempDir dir;
    const nlohmann::json drawing =
        gradedDrawing(dir, "second", {"--", testProgram("misbehaving"), "two-pools"});
    EXPECT_EQ(drawing["width"], 160);
    EXPECT_EQ(itemsOf(drawing, "circle").size(), 1u);
}

TEST(GradeRun, WithoutADisplayItStartsAPrivateOne) {
    TempDir dir;
    const ProcessResult result = grade(
        {"run", "--save", dir.file("drawing.json"), "--", testProgram("misbehaving"), "no-ready"},
        {"DISPLAY="});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(itemsOf(drawingIn(dir.file("drawing.json")), "line").size(), 1u);
}

TEST(GradeRun, AProgramThatEndsWithoutSavingFailsAndClaimsNoDrawing) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--no-sandbox"}}) {
        TempDir dir;
        std::vector<std::string> args = {"run", "--save", dir.file("d.json")};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--", "true"});
        const ProcessResult result = grade(args);
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_EQ(result.output,
                  "zib-grade: true ended without a drawing to save (did it open a window?)\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("d.json")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("d.png")));
    }
}

// Where user namespaces are not to be had, a run is refused in one line, unless --no-sandbox
// says that the platform keeps each program in a container of its own.
TEST(GradeRun, WithoutUserNamespacesTheSandboxIsRefusedInOneLine) {
    TempDir dir;
    // The grader in a user namespace that may make no more of them.
    const std::string closed = "echo 0 >/proc/sys/user/max_user_namespaces && exec \"$@\"";
    auto graded = [&](const std::vector<std::string>& options) {
        std::vector<std::string> argv = {
            "/usr/bin/unshare", "--user", "--map-root-user", "sh", "-c", closed, "sh",
            ZIB_GRADE_PROGRAM,  "run"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(),
                    {"--save", dir.file("d.json"), "--", testProgram("misbehaving"), "no-ready"});
        return zib::testing::runProgram(argv, dir);
    };
    const ProcessResult probe = zib::testing::runProgram(
        {"/usr/bin/unshare", "--user", "--map-root-user", "sh", "-c", closed, "sh", "true"}, dir);
    if (probe.status != 0) {
        GTEST_SKIP() << "no user namespace to close here: " << probe.output;
    }
    const ProcessResult refused = graded({});
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_EQ(refused.output.rfind("zib-grade: the sandbox for " + testProgram("misbehaving") +
                                       " cannot be started (bwrap: ",
                                   0),
              0u)
        << refused.output;
    EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
    EXPECT_NE(refused.output.find("): it needs user namespaces; --no-sandbox runs it without one"),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("d.json")));

    const ProcessResult unsandboxed = graded({"--no-sandbox"});
    EXPECT_EQ(unsandboxed.status, 0) << unsandboxed.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("d.json")));
}

// A command line the grader cannot follow: status 2, the reason on the first line, then the
// usage.
struct WrongCommandLine {
    const char* name;
    std::vector<std::string> args;
    std::string reason;  // the first line after "zib-grade: "; empty where only the status counts
};

void PrintTo(const WrongCommandLine& c, std::ostream* out) { *out << c.name; }

class GradeWrongCommandLine : public ::testing::TestWithParam<WrongCommandLine> {};

TEST_P(GradeWrongCommandLine, IsRefusedWithItsReasonAndTheUsage) {
    const ProcessResult result = grade(GetParam().args);
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_EQ(result.output.rfind("zib-grade: ", 0), 0u) << result.output;
    if (!GetParam().reason.empty()) {
        EXPECT_EQ(result.output.substr(0, result.output.find('\n')),
                  "zib-grade: " + GetParam().reason);
    }
    EXPECT_NE(result.output.find("usage: zib-grade run"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GradeWrongCommandLine,
    ::testing::Values(
        WrongCommandLine{"drawing_not_json",
                         {"run", "--save", "drawing.svg", "--", "true"},
                         "--save names the drawing's file, ending in .json"},
        WrongCommandLine{
            "no_program", {"run", "--save", "drawing.json"}, "the program to run follows \"--\""},
        WrongCommandLine{"option_without_value",
                         {"run", "--save", "d.json", "--timeout"},
                         "--timeout needs a value"},
        WrongCommandLine{"unknown_option_shown_escaped",
                         {"run", "--sav\ne", "d.json", "--", "true"},
                         "unknown option \"--sav\\ne\""},
        WrongCommandLine{
            "unknown_key", {"run", "--keys", "Up>", "--save", "d.json", "--", "true"}, ""},
        WrongCommandLine{
            "click_one_number", {"run", "--click", "1", "--save", "d.json", "--", "true"}, ""},
        // Numbers out of range, refused before anything converts them.
        WrongCommandLine{
            "button_0", {"run", "--click", "0,0,0", "--save", "d.json", "--", "true"}, ""},
        WrongCommandLine{
            "button_6", {"run", "--click", "0,0,6", "--save", "d.json", "--", "true"}, ""},
        WrongCommandLine{"button_beyond_int",
                         {"run", "--click", "0,0,2147483648", "--save", "d.json", "--", "true"},
                         ""},
        WrongCommandLine{"click_beyond_range",
                         {"run", "--click", "1e308,0", "--save", "d.json", "--", "true"},
                         ""},
        WrongCommandLine{
            "timeout_beyond_a_day",
            {"run", "--timeout", "1e10", "--save", "d.json", "--", "true"},
            "--timeout takes a number of seconds above 0, at most 86400, not \"1e10\""},
        WrongCommandLine{
            "unknown_key_name", {"run", "--keys", "Esc", "--save", "d.json", "--", "true"}, ""},
        WrongCommandLine{"compare_one_drawing",
                         {"compare", "a.json"},
                         "compare takes two drawings: the reference and the one to check"},
        WrongCommandLine{"compare_picture_without_value",
                         {"compare", "a.json", "b.json", "--picture"},
                         "--picture needs a value"},
        WrongCommandLine{"compare_unknown_option",
                         {"compare", "a.json", "b.json", "--colour"},
                         "unknown option \"--colour\""},
        WrongCommandLine{"class_no_jobs",
                         {"class", "e.json", "in", "--jobs", "0"},
                         "--jobs takes a whole number from 1 to 256, not \"0\""},
        WrongCommandLine{"class_jobs_with_sign",
                         {"class", "e.json", "in", "--jobs", " +4"},
                         "--jobs takes a whole number from 1 to 256, not \" +4\""},
        WrongCommandLine{"class_jobs_beyond_long",
                         {"class", "e.json", "in", "--jobs", "99999999999999999999"},
                         "--jobs takes a whole number from 1 to 256, not \"99999999999999999999\""},
        WrongCommandLine{"class_one_folder",
                         {"class", "e.json"},
                         "class takes the exercise's file and the folder of submissions"},
        WrongCommandLine{"unknown_command", {"grade", "a.json"}, "unknown command \"grade\""}),
    [](const ::testing::TestParamInfo<WrongCommandLine>& info) { return info.param.name; });

}  // namespace
}  // namespace zib::grade::testing
