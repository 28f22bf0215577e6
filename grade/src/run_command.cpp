#include "run_command.hpp"

#include <stdlib.h>
#include <string.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "child_process.hpp"
#include "private_display.hpp"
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
    std::vector<std::string> program;
};

double positiveNumber(const std::string& text, const std::string& option) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value > 0)) {
        throw UsageError(option + " takes a positive number, not \"" + text + "\"");
    }
    return value;
}

GradingPlan::Input clickAt(const std::string& text) {
    // X,Y or X,Y,BUTTON
    GradingPlan::Input click{GradingPlan::Input::Kind::click, {}};
    std::vector<double> numbers;
    std::stringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');) {
        char* end = nullptr;
        numbers.push_back(std::strtod(part.c_str(), &end));
        if (part.empty() || *end != '\0') {
            numbers.clear();
            break;
        }
    }
    if (numbers.size() != 2 && numbers.size() != 3) {
        throw UsageError("--click takes X,Y or X,Y,BUTTON in pool coordinates, not \"" + text +
                         "\"");
    }
    click.x = numbers[0];
    click.y = numbers[1];
    click.button = numbers.size() == 3 ? static_cast<int>(numbers[2]) : 1;
    return click;
}

RunOptions parse(const std::vector<std::string>& args) {
    RunOptions options;
    std::size_t i = 0;
    auto value = [&](const std::string& option) -> const std::string& {
        if (i + 1 >= args.size()) {
            throw UsageError(option + " needs a value");
        }
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            options.program.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        }
        if (arg == "--keys") {
            std::stringstream keys(value(arg));
            for (std::string key; keys >> key;) {
                options.plan.inputs.push_back({GradingPlan::Input::Kind::key, key});
            }
        } else if (arg == "--click") {
            options.plan.inputs.push_back(clickAt(value(arg)));
        } else if (arg == "--answer") {
            options.plan.answers.push_back(value(arg));
        } else if (arg == "--timeout") {
            options.timeoutSeconds = positiveNumber(value(arg), arg);
        } else if (arg == "--save") {
            options.plan.drawing = value(arg);
        } else if (arg == "--private-display") {
            options.privateDisplay = true;
        } else if (arg == "--normal-pace") {
            options.plan.fast = false;
        } else {
            throw UsageError("unknown option \"" + arg + "\"");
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
    return options;
}

// A folder of the grader's own for the program's notes, gone with the grading.
class ScratchFolder {
  public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zib-grade-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error(std::string("no scratch folder: ") + ::strerror(errno));
        }
        path_ = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Output a person reads, each line of it indented under a heading.
void printIndented(const std::string& heading, const std::string& text) {
    if (text.empty()) {
        return;
    }
    std::cout << heading << "\n";
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::cout << "  " << line << "\n";
    }
}

std::string signalName(int number) {
    const char* name = ::strsignal(number);
    return name ? name : "signal " + std::to_string(number);
}

}  // namespace

int runCommand(const std::vector<std::string>& args) {
    const RunOptions options = parse(args);
    const std::string& name = options.program.front();
    ScratchFolder scratch;
    GradingPlan plan = options.plan;
    plan.report = scratch.file("report.txt");
    try {
        (void)plan.text();  // refused before anything starts
    } catch (const ZibError& error) {
        throw UsageError(error.what());
    }

    // The window's picture is the grader's own: written from the pixels it read itself.
    const std::string picture = plan.drawing.substr(0, plan.drawing.size() - 5) + ".png";

    std::unique_ptr<PrivateDisplay> display;
    const char* shown = std::getenv("DISPLAY");
    if (options.privateDisplay || shown == nullptr || *shown == '\0') {
        display = std::make_unique<PrivateDisplay>();
        // The grader draws the drawing data again there, beside the program's window.
        ::setenv("DISPLAY", display->name().c_str(), 1);
    }
    const std::string displayName = std::getenv("DISPLAY");
    WindowCheck windowCheck(displayName);
    plan.windowCheck = windowCheck.programDescriptor();
    const std::vector<std::string> settings = {std::string(GRADE_SWITCH) + "=" + plan.text(),
                                               "DISPLAY=" + displayName};
    const ChildOutcome outcome = runChild(options.program, settings, options.timeoutSeconds);
    std::string noWindow;
    const std::optional<Pixels> window = windowCheck.shown(noWindow);

    bool saved = false;
    std::vector<std::string> notes;
    for (const std::string& line : linesOf(plan.report)) {
        if (line == "saved") {
            saved = true;
        } else if (line.rfind("unanswered ", 0) == 0) {
            notes.push_back("a dialog (\"" + line.substr(11) + "\") found no answer left: it was " +
                            "answered No, Cancel or OK");
        } else if (line.rfind("failed ", 0) == 0) {
            notes.push_back(line.substr(7));
        }
    }
    const bool uncaught =
        outcome.standardError.find("zib: error in event handler") != std::string::npos ||
        outcome.standardError.find("terminate called") != std::string::npos;

    std::string verdict;
    if (!outcome.started) {
        verdict = name + " could not be started: " + outcome.startFailure;
    } else if (outcome.timedOut) {
        std::ostringstream seconds;
        seconds << options.timeoutSeconds;
        verdict = name + " ran past the time limit of " + seconds.str() + " s and was stopped";
    } else if (outcome.signal != 0) {
        verdict = name + " crashed (" + signalName(outcome.signal) + ")";
    } else if (uncaught) {
        verdict = name + " reported an error that it did not handle";
    } else if (!saved && !window &&
               std::filesystem::symlink_status(plan.drawing).type() ==
                   std::filesystem::file_type::not_found) {
        verdict = name + " ended without a drawing to save (did it open a window?)";
    } else if (const WindowVerdict checked =
                   checkAgainstWindow(plan.drawing, window, noWindow, picture);
               !checked.matches) {
        verdict = name + ": the drawing data does not match the window";
        notes.insert(notes.begin(), checked.why);
    }
    display.reset();
    const bool good = verdict.empty();
    if (good) {
        std::cout << "zib-grade: the drawing of " << name << " is saved in " << plan.drawing
                  << " (the window's picture in " << picture << ")\n";
    } else {
        std::cout << "zib-grade: " << verdict << "\n";
    }
    for (const std::string& note : notes) {
        std::cout << "zib-grade: " << note << "\n";
    }
    if (good && outcome.exitStatus != 0) {
        std::cout << "zib-grade: " << name << " ended with exit status " << outcome.exitStatus
                  << "\n";
    }
    printIndented("Its standard error:", outcome.standardError);
    if (!good) {
        printIndented("Its standard output:", outcome.standardOutput);
    }
    return good ? 0 : 2;
}

}  // namespace zib::grade
