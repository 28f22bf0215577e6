#include "grader_calls.hpp"

#include <nlohmann/json.hpp>
#include <sstream>

#include "job_process.hpp"
#include "report_text.hpp"

namespace zib::grade {

namespace {

constexpr std::size_t reportLines = 15;  // of a run that went wrong, in the reports
constexpr double graceSeconds = 60;      // for the grader itself around a program's run

std::string decimal(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

// The run's report without the grader's "zib-grade: " in front of its own lines, the
// program named as the pupil knows it rather than by where the grader built it.
std::vector<std::string> reportOf(const JobOutcome& ran, const std::string& program = "") {
    std::vector<std::string> lines = firstLines(ran.output + ran.errors, reportLines);
    for (std::string& line : lines) {
        if (line.rfind("zib-grade: ", 0) == 0) {
            line.erase(0, 11);
        }
        for (std::size_t at; !program.empty() && (at = line.find(program)) != std::string::npos;) {
            line.replace(at, program.size(), "the program");
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> runWords(const std::string& program, const ExerciseCase& exerciseCase,
                                  double timeLimit, const std::string& drawing) {
    std::vector<std::string> words = {"run", "--private-display", "--timeout", decimal(timeLimit)};
    if (!exerciseCase.keys.empty()) {
        std::string keys;
        for (const std::string& key : exerciseCase.keys) {
            keys += (keys.empty() ? "" : " ") + key;
        }
        words.insert(words.end(), {"--keys", keys});
    }
    for (const ExerciseCase::Click& click : exerciseCase.clicks) {
        words.insert(words.end(), {"--click", decimal(click.x) + "," + decimal(click.y) + "," +
                                                  std::to_string(click.button)});
    }
    for (const std::string& answer : exerciseCase.answers) {
        words.insert(words.end(), {"--answer", answer});
    }
    words.insert(words.end(), {"--save", drawing, "--", program});
    words.insert(words.end(), exerciseCase.arguments.begin(), exerciseCase.arguments.end());
    return words;
}

GradedRun runInCase(const std::string& grader, const std::string& program,
                    const ExerciseCase& exerciseCase, double timeLimit, const std::string& drawing,
                    const std::string& workFolder) {
    std::vector<std::string> argv = {grader};
    const std::vector<std::string> words = runWords(program, exerciseCase, timeLimit, drawing);
    argv.insert(argv.end(), words.begin(), words.end());
    const JobOutcome ran = runJob(argv, workFolder, timeLimit + graceSeconds);
    GradedRun graded;
    if (ran.exitStatus == 0) {
        graded.status = CaseStatus::equal;
        return graded;
    }
    graded.messages = reportOf(ran, program);
    const bool late = ran.timedOut || (!graded.messages.empty() &&
                                       graded.messages.front().find("ran past the time limit") !=
                                           std::string::npos);
    graded.status = late ? CaseStatus::timedOut : CaseStatus::didNotRun;
    if (ran.timedOut) {
        graded.messages.insert(graded.messages.begin(), "the grader itself did not end in time");
    }
    return graded;
}

GradedComparison compareInCase(const std::string& grader, const std::string& reference,
                               const std::string& drawing, const ExerciseCase& exerciseCase,
                               const std::string& overlay, const std::string& workFolder) {
    std::vector<std::string> argv = {grader,   "compare",   reference, drawing,
                                     "--json", "--picture", overlay};
    if (exerciseCase.tolerance) {
        argv.insert(argv.end(), {"--tolerance", decimal(*exerciseCase.tolerance)});
    }
    if (exerciseCase.ignoreColour) {
        argv.push_back("--ignore-colour");
    }
    if (exerciseCase.withAgents) {
        argv.push_back("--with-agents");
    }
    const JobOutcome compared = runJob(argv, workFolder, graceSeconds);
    GradedComparison graded;
    const nlohmann::json report = nlohmann::json::parse(compared.output, nullptr, false);
    if ((compared.exitStatus != 0 && compared.exitStatus != 1) || !report.is_object()) {
        graded.messages = reportOf(compared);
        graded.messages.insert(graded.messages.begin(), "its drawing could not be compared");
        return graded;
    }
    graded.status = compared.exitStatus == 0 ? CaseStatus::equal : CaseStatus::differs;
    if (report.contains("matched") && report["matched"].is_number()) {
        graded.matched = report["matched"].get<double>();
    }
    // The lines a pupil reads, as the terminal report gives them: a figure's differences
    // together, and few enough to act on.
    if (report.contains("messages") && report["messages"].is_array()) {
        for (const nlohmann::json& line : report["messages"]) {
            if (line.is_string()) {
                graded.messages.push_back(oneLine(line.get<std::string>()));
            }
        }
    }
    return graded;
}

}  // namespace zib::grade
