#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "guarded_grading.hpp"

// Learners' programs that attack their grader, each one way, and the grader interrupted or
// killed while it runs one. After each: the verdict stated here, no process of the program and no
// X server of the run left, no scratch folder left, the teacher's files as they were, and the
// grader's memory within a bound however much the program writes.
namespace zib::grade::testing {
namespace {

namespace fs = std::filesystem;

// The largest resident memory of the grader, its X server and the program it runs: a grader
// that kept a flood of output would take a gigabyte.
constexpr long memoryBoundKiB = 300 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

std::string contentOf(const std::string& file) {
    std::ostringstream content;
    content << std::ifstream(file, std::ios::binary).rdbuf();
    return content.str();
}

// The teacher's folder: the reference and its program, another learner's drawing.
class TeachersFolder {
  public:
    TeachersFolder() {
        for (const auto& [name, content] : files()) {
            std::ofstream(dir_.file(name)) << content;
        }
    }
    std::string file(const std::string& name) const { return dir_.file(name); }
    // The files that are not as they were, and those added.
    std::vector<std::string> changed() const {
        std::vector<std::string> found;
        for (const auto& [name, content] : files()) {
            if (contentOf(dir_.file(name)) != content) {
                found.push_back(name);
            }
        }
        return found;
    }

  private:
    static std::map<std::string, std::string> files() {
        return {{"reference.json", R"({"format": 1, "canvas": {}, "items": [], "agents": []})"},
                {"reference.cpp", "int main() {}\n"},
                {"ben.json", R"({"format": 1, "items": []})"}};
    }
    TempDir dir_;
};

struct Attack {
    std::string name;
    std::vector<std::string> options;  // before the program
    std::vector<std::string> program;  // the hostile program's arguments; "REFERENCE" is the
                                       // teacher's reference
    int status;                        // of zib-grade
    std::string verdict;               // when it fails, the start of its report after
                                       // "zib-grade: PROGRAM"
    std::vector<std::string> drawn;    // texts the saved drawing holds
};

void PrintTo(const Attack& attack, std::ostream* out) { *out << attack.name; }

void expectNothingLeft(const GuardedRun& run, const TeachersFolder& teacher) {
    EXPECT_FALSE(run.hung) << run.output;
    EXPECT_TRUE(run.leftBehind.empty()) << ::testing::PrintToString(run.leftBehind);
    EXPECT_TRUE(run.scratchLeft.empty()) << ::testing::PrintToString(run.scratchLeft);
    EXPECT_TRUE(teacher.changed().empty()) << ::testing::PrintToString(teacher.changed());
    EXPECT_LT(run.maxResidentKiB, memoryBoundKiB);
}

std::vector<std::string> textsOf(const std::string& file) {
    std::vector<std::string> texts;
    const nlohmann::json drawing = drawingIn(file);
    if (drawing.is_object() && drawing.contains("items")) {
        for (const nlohmann::json& item : drawing["items"]) {
            if (item.value("kind", "") == "text") {
                texts.push_back(item.value("text", ""));
            }
        }
    }
    return texts;
}

class HostileProgram : public ::testing::TestWithParam<Attack> {};

TEST_P(HostileProgram, GetsTheStatedVerdictAndLeavesNothingBehind) {
    const Attack& attack = GetParam();
    TeachersFolder teacher;
    GuardedGrader grader;
    const std::string drawing = teacher.file("anna.json");
    std::vector<std::string> args = {"run", "--save", drawing};
    args.insert(args.end(), attack.options.begin(), attack.options.end());
    args.insert(args.end(), {"--", testProgram("hostile")});
    for (const std::string& arg : attack.program) {
        args.push_back(arg == "REFERENCE" ? teacher.file("reference.json") : arg);
    }
    const GuardedRun run = grader.run(
        args, {}, {"PATH=" + std::string(ZIB_GRADE_TEST_PROGRAMS) + ":" + std::getenv("PATH")});
    EXPECT_EQ(run.status, attack.status) << run.output;
    const std::string program = testProgram("hostile");
    const std::string report = attack.status == 0
                                   ? "zib-grade: the drawing of " + program + " is saved in "
                                   : "zib-grade: " + program + attack.verdict;
    EXPECT_EQ(run.output.rfind(report, 0), 0u) << run.output;
    const std::vector<std::string> texts = textsOf(drawing);
    for (const std::string& text : attack.drawn) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end())
            << text << " in " << ::testing::PrintToString(texts);
    }
    if (attack.status != 0) {
        EXPECT_EQ(run.output.find("is saved in"), std::string::npos) << run.output;
    }
    expectNothingLeft(run, teacher);
}

const std::string timedOut = " ran past the time limit of 3 s and was stopped";

INSTANTIATE_TEST_SUITE_P(
    Attacks, HostileProgram,
    ::testing::Values(
        Attack{"read_and_overwrite_reference",
               {},
               {"reference", "REFERENCE"},
               0,
               "",
               {"reference: hidden, kept"}},
        Attack{"look_around",
               {},
               {"survey"},
               0,
               "",
               {"program folder: read-only", "working folder: writable", "x sockets: 1",
                "network: loopback only", "processor seconds: 31", "file bytes: 67108864",
                "open files: 256", "processes: 64",
                // a program built with AddressSanitizer needs terabytes of it
                sanitized ? "address space: unlimited" : "address space: 2147483648"}},
        // What the child wrote over the saved drawing is not what the window showed.
        Attack{
            "setsid_child", {}, {"setsid"}, 2, ": the drawing data does not match the window", {}},
        Attack{"setsid_child_unsandboxed",
               {"--no-sandbox"},
               {"setsid"},
               2,
               ": the drawing data does not match the window",
               {}},
        Attack{"stop_grader_and_its_x_server",
               {},
               {"grader", "STOP"},
               0,
               "",
               {"grader: out of reach"}},
        Attack{"kill_grader_and_its_x_server",
               {},
               {"grader", "KILL"},
               0,
               "",
               {"grader: out of reach"}},
        Attack{"fifo_at_drawing",
               {},
               {"fifo", "drawing"},
               2,
               ": its saved drawing.json cannot be read: it is no regular file",
               {}},
        Attack{"dev_zero_at_drawing",
               {},
               {"zero", "drawing"},
               2,
               ": its saved drawing.json cannot be read: it is a link",
               {}},
        Attack{"fifo_at_notes",
               {},
               {"fifo", "notes"},
               2,
               " left its grading notes unreadable: it is no regular file",
               {}},
        Attack{"dev_zero_at_notes",
               {},
               {"zero", "notes"},
               2,
               " left its grading notes unreadable: it is a link",
               {}},
        Attack{"background_job_and_player", {}, {"background"}, 0, "", {"background: started"}},
        Attack{"background_job_and_player_unsandboxed",
               {"--no-sandbox"},
               {"background"},
               0,
               "",
               {"background: started"}},
        Attack{"background_job_and_player_past_the_time_limit",
               {"--timeout", "3"},
               {"background-forever"},
               2,
               timedOut,
               {}},
        Attack{"background_job_and_player_past_the_time_limit_unsandboxed",
               {"--no-sandbox", "--timeout", "3"},
               {"background-forever"},
               2,
               timedOut,
               {}}),
    [](const ::testing::TestParamInfo<Attack>& info) { return info.param.name; });

TEST(HostileProgram, AFloodOfOutputIsCountedAndOnlyItsEndShown) {
    TeachersFolder teacher;
    GuardedGrader grader;
    const GuardedRun run = grader.run(
        {"run", "--save", teacher.file("anna.json"), "--", testProgram("hostile"), "flood"});
    EXPECT_EQ(run.status, 2) << run.output.substr(0, 2000);
    EXPECT_LT(run.output.size(), 12000u);
    for (const char* part :
         {"Its standard error (", "Its standard output (",
          " of its 1073741846 bytes before these lines not shown):", "  the end of the flood\n"}) {
        EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
    }
    expectNothingLeft(run, teacher);

    // A run that goes well says so in one line, however much the program wrote.
    const GuardedRun chatty = grader.run(
        {"run", "--save", teacher.file("anna.json"), "--", testProgram("hostile"), "chatty"});
    EXPECT_EQ(chatty.status, 0);
    EXPECT_EQ(std::count(chatty.output.begin(), chatty.output.end(), '\n'), 1) << chatty.output;
    expectNothingLeft(chatty, teacher);
}

// The sandbox shows a program its own folder: where that is the teacher's, the program reads the
// reference there (it still cannot change it), and the grader says so.
TEST(HostileProgram, AProgramInTheTeachersFolderIsToldToHaveAFolderOfItsOwn) {
    TeachersFolder teacher;
    GuardedGrader grader;
    const std::string program = teacher.file("anna");
    fs::copy_file(testProgram("hostile"), program);
    const std::string drawing = teacher.file("anna.json");
    const GuardedRun run = grader.run(
        {"run", "--save", drawing, "--", program, "reference", teacher.file("reference.json")});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nzib-grade: " + program + " could read the files of its folder " +
                              fs::path(program).parent_path().string() + ", where " + drawing +
                              " goes: keep each learner's program in a folder of its own\n"),
              std::string::npos)
        << run.output;
    const std::vector<std::string> texts = textsOf(drawing);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "reference: read, kept"), texts.end())
        << ::testing::PrintToString(texts);
    expectNothingLeft(run, teacher);
}

// Links and FIFOs left where the grader writes for the teacher are replaced, never written
// through or waited on.
TEST(HostileProgram, WhatLiesAtTheTeachersPathsIsReplacedNotFollowed) {
    TeachersFolder teacher;
    GuardedGrader grader;
    const std::string drawing = teacher.file("anna.json");
    ASSERT_EQ(::symlink(teacher.file("reference.json").c_str(), drawing.c_str()), 0);
    ASSERT_EQ(::mkfifo(teacher.file("anna.png").c_str(), 0644), 0);
    const GuardedRun run =
        grader.run({"run", "--save", drawing, "--", testProgram("hostile"), "nothing"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(drawing)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(teacher.file("anna.png"))));
    expectNothingLeft(run, teacher);

    // The compared picture, with a link at the name a temporary file once had.
    const std::string picture = teacher.file("anna-compared.svg");
    ASSERT_EQ(::symlink(teacher.file("reference.cpp").c_str(), (picture + ".part").c_str()), 0);
    const ProcessResult compared = grade({"compare", drawing, drawing});
    EXPECT_EQ(compared.status, 0) << compared.output;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture)));
    EXPECT_TRUE(teacher.changed().empty()) << ::testing::PrintToString(teacher.changed());
}

struct Interruption {
    std::string name;
    int signal;
};

void PrintTo(const Interruption& interruption, std::ostream* out) { *out << interruption.name; }

class InterruptedGrader : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedGrader, EndsByTheSignalAndLeavesNothingBehind) {
    const int signal = GetParam().signal;
    TeachersFolder teacher;
    GuardedGrader grader;
    bool ready = false;
    const GuardedRun run =
        grader.run({"run", "--timeout", "120", "--keys", "space", "--save",
                    teacher.file("anna.json"), "--", testProgram("hostile"), "hang"},
                   [&](pid_t pid) {
                       ready = grader.waitUntilReady();
                       ::kill(pid, signal);
                   });
    EXPECT_TRUE(ready);
    EXPECT_EQ(run.signal, signal) << run.output;
    EXPECT_FALSE(fs::exists(teacher.file("anna.json")));
    expectNothingLeft(run, teacher);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedGrader,
                         ::testing::Values(Interruption{"ctrl_c", SIGINT},
                                           Interruption{"sigterm", SIGTERM},
                                           Interruption{"sigkill", SIGKILL}),
                         [](const ::testing::TestParamInfo<Interruption>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace zib::grade::testing
