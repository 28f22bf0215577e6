#include "run_command.hpp"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "checked_number.hpp"
#include "child_process.hpp"
#include "command_line.hpp"
#include "drawing_render.hpp"
#include "interruption.hpp"
#include "kept_output.hpp"
#include "key_names.hpp"
#include "png_file.hpp"
#include "private_display.hpp"
#include "sandbox.hpp"
#include "scratch_folder.hpp"
#include "shown_text.hpp"
#include "untrusted_file.hpp"
#include "usage_error.hpp"
#include "window_check.hpp"
#include "window_verdict.hpp"
#include "zib/grading.hpp"
#include "zib/zib_error.hpp"

namespace zib::grade {

namespace {

struct RunOptions {
    GradingPlan plan;
    double timeoutSeconds = 30;
    bool privateDisplay = false;
    bool sandboxed = true;
    std::vector<std::string> program;
};

// The longest time limit: a day, far beyond any exercise, and a time every clock can count.
constexpr double longestTimeout = 24 * 60 * 60;

GradingPlan::Input clickAt(const std::string& text) {
    // X,Y or X,Y,BUTTON
    const std::string wrong =
        "--click takes X,Y or X,Y,BUTTON in pool coordinates (within 1000000 px of the origin, "
        "BUTTON 1 to 5), not \"" +
        shortened(shownText(text), 60) + "\"";
    std::vector<std::string> parts;
    std::stringstream words(text);
    for (std::string part; std::getline(words, part, ',');) {
        parts.push_back(part);
    }
    if (parts.size() != 2 && parts.size() != 3) {
        throw UsageError(wrong);
    }
    const double farthest = GradingPlan::Input::farthest;
    const std::optional<double> x = numberIn(parts[0], -farthest, farthest);
    const std::optional<double> y = numberIn(parts[1], -farthest, farthest);
    const std::optional<int> button = parts.size() == 3 ? wholeNumberIn(parts[2], 1, 5) : 1;
    if (!x || !y || !button) {
        throw UsageError(wrong);
    }
    return {GradingPlan::Input::Kind::click, {}, *x, *y, *button};
}

RunOptions parse(const std::vector<std::string>& args) {
    RunOptions options;
    CommandLine line(args);
    while (line.next()) {
        const std::string& arg = line.word();
        if (arg == "--") {
            options.program = line.rest();
            break;
        }
        if (arg == "--keys") {
            std::stringstream keys(line.value());
            for (std::string key; keys >> key;) {
                checkKeyName(key);
                options.plan.inputs.push_back({GradingPlan::Input::Kind::key, key});
            }
        } else if (arg == "--click") {
            options.plan.inputs.push_back(clickAt(line.value()));
        } else if (arg == "--answer") {
            options.plan.answers.push_back(line.value());
        } else if (arg == "--timeout") {
            const std::string& text = line.value();
            const std::optional<double> seconds = numberIn(text, 0, longestTimeout);
            if (!seconds || *seconds <= 0) {
                throw UsageError(
                    "--timeout takes a number of seconds above 0, at most 86400, "
                    "not \"" +
                    shortened(shownText(text), 40) + "\"");
            }
            options.timeoutSeconds = *seconds;
        } else if (arg == "--save") {
            options.plan.drawing = line.value();
        } else if (arg == "--private-display") {
            options.privateDisplay = true;
        } else if (arg == "--no-sandbox") {
            options.sandboxed = false;
        } else if (arg == "--normal-pace") {
            options.plan.fast = false;
        } else {
            line.refuseOption();
        }
    }
    if (options.program.empty()) {
        throw UsageError("the program to run follows \"--\"");
    }
    const std::string& drawing = options.plan.drawing;
    if (drawing.size() <= 5 || drawing.substr(drawing.size() - 5) != ".json") {
        throw UsageError("--save names the drawing's file, ending in .json");
    }
    options.plan.drawing = std::filesystem::absolute(drawing).string();
    options.plan.picture = options.plan.drawing.substr(0, options.plan.drawing.size() - 5) + ".png";
    return options;
}

// How much of the files the module writes under the plan the grader takes at most.
constexpr std::size_t notesBytes = 1 << 20;
constexpr std::size_t savedBytes = sandbox::fileBytes;

// The verdict on drawing data that the window did not show.
constexpr const char* doesNotMatch = "the drawing data does not match the window";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// What the program wrote, as a person reads it: each line indented under a heading, and the
// part before the last lines only counted.
void printIndented(const std::string& what, const KeptOutput& output) {
    if (output.total() == 0) {
        return;
    }
    std::cout << "Its " << what;
    if (output.notShown() > 0) {
        std::cout << " (" << output.notShown() << " of its " << output.total()
                  << " bytes before these lines not shown)";
    }
    std::cout << ":\n";
    std::stringstream lines(output.shown());
    for (std::string line; std::getline(lines, line);) {
        std::cout << "  " << line << "\n";  // escaped by KeptOutput::shown()
    }
}

std::string signalName(int number) {
    const char* name = ::strsignal(number);
    return name ? name : "signal " + std::to_string(number);
}

int runGraded(const RunOptions& options) {
    const std::string& name = options.program.front();
    std::vector<std::string> program = options.program;
    if (options.sandboxed) {
        if (const auto missing = sandbox::missingTools()) {
            std::cout << "zib-grade: no sandbox for " << name << ": " << *missing
                      << "; --no-sandbox runs it without one\n";
            return 2;
        }
        const sandbox::Resolved resolved = sandbox::resolveProgram(name);
        if (!resolved.failure.empty()) {
            std::cout << "zib-grade: " << name << " could not be started: " << resolved.failure
                      << "\n";
            return 2;
        }
        program.front() = resolved.path;
    }
    ScratchFolder scratch;
    // What the module saves goes into a folder of the grader's; the teacher's folder stays out of
    // the program's reach.
    const std::string savedIn = scratch.file("saved");
    if (::mkdir(savedIn.c_str(), 0700) != 0) {
        throw std::runtime_error("no scratch folder: " + std::string(::strerror(errno)));
    }
    const std::string planFolder = options.sandboxed ? sandbox::outputFolderInside : savedIn;
    GradingPlan plan = options.plan;
    plan.drawing = planFolder + "/drawing.json";
    // The window's picture is the grader's own, from the pixels it read itself.
    plan.picture.clear();
    plan.report = planFolder + "/notes.txt";
    std::string planText;
    try {
        planText = plan.text();
    } catch (const ZibError& error) {
        throw UsageError(error.what());
    }

    std::unique_ptr<PrivateDisplay> display, ownDisplay;
    ChildSetup child;
    child.settings = {std::string(GRADE_SWITCH) + "=" + planText};
    child.timeoutSeconds = options.timeoutSeconds;
    child.spared = {scratch.keeper()};
    const char* shown = std::getenv("DISPLAY");
    // In the sandbox always a server of the grader's own: the teacher's screen is out of reach.
    if (options.sandboxed || options.privateDisplay || shown == nullptr || *shown == '\0') {
        // The grader draws the drawing data again on a server of its own, started beside the
        // program's and alike: the program cannot reach it, nor leave anything on it.
        display = std::make_unique<PrivateDisplay>();
        ownDisplay = std::make_unique<PrivateDisplay>();
        display->awaitClients();
        ownDisplay->awaitClients();
        child.settings.push_back("DISPLAY=" + display->name());
        child.spared.push_back(display->pid());
        child.spared.push_back(ownDisplay->pid());
    }
    // The grader reads the program's window on the program's X server; it draws the drawing
    // data again on its own, or without one on the program's, on a window of its own.
    const std::string displayName = display ? display->name() : std::string(shown);
    ::setenv("DISPLAY", (ownDisplay ? ownDisplay->name() : displayName).c_str(), 1);
    WindowCheck windowCheck(displayName);
    plan.windowCheck = windowCheck.programDescriptor();
    child.settings.front() = std::string(GRADE_SWITCH) + "=" + plan.text();
    if (options.sandboxed) {
        constexpr int infoFd = 3;
        child.argv =
            sandbox::command({program, display->socket(), savedIn, options.timeoutSeconds}, infoFd);
        child.infoFd = infoFd;
        const std::vector<std::string> inside = sandbox::environment();
        child.settings.insert(child.settings.end(), inside.begin(), inside.end());
    } else {
        child.argv = program;
    }
    // The toolkit that draws the drawing data again starts while the program runs.
    std::optional<RenderingToolkit> toolkit;
    ChildOutcome outcome = runChild(child, [&toolkit] { toolkit.emplace(); });
    for (const auto* server : {display.get(), ownDisplay.get()}) {
        // A server that a program outside the sandbox stopped would hold up the window check's
        // last reading and the grader's own drawing: it goes on.
        if (server) {
            ::kill(server->pid(), SIGCONT);
        }
    }
    std::string noWindow;
    const std::optional<Pixels> window = windowCheck.shown(noWindow);
    if (display) {
        display->askToEnd();  // the program's server has shown what it had to
    }
    if (options.sandboxed) {
        sandbox::unwrapStatus(outcome.exitStatus, outcome.signal);
    }

    if (outcome.interruptedBy != 0) {
        std::cout << "zib-grade: stopped by " << signalName(outcome.interruptedBy) << "; " << name
                  << " was stopped with it\n";
        return 2;
    }
    // bwrap says that the sandbox stands once it is made; what fails before (or as bwrap builds
    // the program's view) is bwrap's one line on standard error.
    const std::vector<std::string> said = linesOf(outcome.standardError.shown());
    const bool bwrapFailed =
        outcome.exitStatus == 1 && !said.empty() && said.front().rfind("bwrap: ", 0) == 0;
    if (options.sandboxed && outcome.started && !outcome.timedOut &&
        (outcome.info.empty() || bwrapFailed)) {
        std::cout << "zib-grade: the sandbox for " << name << " cannot be started ("
                  << (said.empty() ? "bwrap failed" : said.front())
                  << "): it needs user namespaces; --no-sandbox runs it without one\n";
        return 2;
    }

    bool saved = false;
    std::vector<std::string> notes;
    const UntrustedRead notesFile = readUntrustedFile(savedIn + "/notes.txt", notesBytes);
    for (const std::string& line : linesOf(notesFile.content.value_or(""))) {
        if (line == "saved") {
            saved = true;
        } else if (line.rfind("unanswered ", 0) == 0) {
            notes.push_back("a dialog (\"" + line.substr(11) + "\") found no answer left: it was " +
                            "answered No, Cancel or OK");
        } else if (line.rfind("failed ", 0) == 0) {
            notes.push_back(line.substr(7));
        }
    }
    const UntrustedRead savedDrawing = readUntrustedFile(savedIn + "/drawing.json", savedBytes);
    const bool uncaught = outcome.standardError.contains("zib: error in event handler") ||
                          outcome.standardError.contains("terminate called");
    // An error of the module that the program did not catch ends it with status 1 and its one
    // line last, shown escaped like the rest: "zib: 300, 0, 0 is no valid color".
    const std::string lastLine = said.empty() ? std::string() : said.back();
    const bool endedWithError = outcome.exitStatus == 1 && lastLine.rfind("zib: ", 0) == 0;

    std::string verdict;
    if (!outcome.started) {
        verdict = name + " could not be started: " + outcome.startFailure;
    } else if (outcome.timedOut) {
        std::ostringstream seconds;
        seconds << options.timeoutSeconds;
        verdict = name + " ran past the time limit of " + seconds.str() + " s and was stopped";
    } else if (outcome.signal != 0) {
        verdict = name + " crashed (" + signalName(outcome.signal) + ")";
    } else if (endedWithError) {
        verdict = name + " ended with an error: " + lastLine.substr(5);
    } else if (uncaught) {
        verdict = name + " reported an error that it did not handle";
    } else if (!notesFile.content && !notesFile.missing) {
        verdict = name + " left its grading notes unreadable: " + notesFile.failure;
    } else if (!saved && !window && savedDrawing.missing) {
        verdict = name + " ended without a drawing to save (did it open a window?)";
    } else if (!savedDrawing.content) {
        const std::string unread = "its saved drawing.json cannot be read: " + savedDrawing.failure;
        // Gone, while the program claimed a drawing or showed a window: no data to match it.
        if (savedDrawing.missing) {
            verdict = name + ": " + doesNotMatch;
            notes.insert(notes.begin(), unread);
        } else {
            verdict = name + ": " + unread;
        }
    } else if (const auto failure = writeFileWhole(options.plan.drawing, *savedDrawing.content)) {
        verdict = name + ": cannot write " + options.plan.drawing + ": " + *failure;
    } else {
        const WindowVerdict checked = checkAgainstWindow(options.plan.drawing, window, noWindow);
        if (!checked.matches) {
            verdict = name + ": " + doesNotMatch;
            notes.insert(notes.begin(), checked.why);
        }
        // What the window showed, for the teacher to see, whatever the verdict.
        const std::optional<std::string> unwritten =
            checked.shown ? writePng(options.plan.picture, *checked.shown) : std::nullopt;
        if (unwritten && verdict.empty()) {
            verdict = name + ": cannot write " + options.plan.picture + ": " + *unwritten;
        }
    }
    // The program saw its own folder whole: where that is the teacher's, it saw the drawings.
    if (const auto seen =
            options.sandboxed ? sandbox::programFolder(program.front()) : std::nullopt) {
        const std::string drawingFolder = std::filesystem::path(options.plan.drawing).parent_path();
        if ((drawingFolder + "/").rfind(*seen + "/", 0) == 0) {
            notes.push_back(name + " could read the files of its folder " + *seen + ", where " +
                            options.plan.drawing +
                            " goes: keep each learner's program in a folder of its own");
        }
    }
    toolkit.reset();  // before its server goes
    ownDisplay.reset();
    display.reset();
    const bool good = verdict.empty();
    if (good) {
        std::cout << "zib-grade: the drawing of " << name << " is saved in " << options.plan.drawing
                  << " (the window's picture in " << options.plan.picture << ")\n";
    } else {
        std::cout << "zib-grade: " << verdict << "\n";
    }
    for (const std::string& note : notes) {
        std::cout << "zib-grade: " << shownText(note) << "\n";
    }
    if (good && outcome.exitStatus != 0) {
        std::cout << "zib-grade: " << name << " ended with exit status " << outcome.exitStatus
                  << "\n";
    }
    // What the program wrote is told when it helps to see why it went wrong, and then cut.
    if (!good) {
        printIndented("standard error", outcome.standardError);
        printIndented("standard output", outcome.standardOutput);
    }
    return good ? 0 : 2;
}

}  // namespace

int runCommand(const std::vector<std::string>& args) {
    const RunOptions options = parse(args);
    interruption::watch();
    int status = 2;
    try {
        status = runGraded(options);
    } catch (...) {
        interruption::endLikeIt();
        throw;
    }
    // Everything the run started is gone now; a signal that stopped it ends the grader too.
    interruption::endLikeIt();
    return status;
}

}  // namespace zib::grade
