#include "class_command.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>

#include "../checked_number.hpp"
#include "../command_line.hpp"
#include "../shown_text.hpp"
#include "../usage_error.hpp"
#include "building.hpp"
#include "class_reports.hpp"
#include "class_results.hpp"
#include "exercise.hpp"
#include "grader_calls.hpp"
#include "parallel_jobs.hpp"
#include "report_text.hpp"
#include "submissions.hpp"

namespace zib::grade {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ClassArguments {
    std::string exercise, submissions, out = "graded";
    unsigned jobs = 0;
};

ClassArguments parse(const std::vector<std::string>& args) {
    ClassArguments parsed;
    std::vector<std::string> files;
    CommandLine line(args);
    while (line.next()) {
        const std::string& arg = line.word();
        if (arg == "--jobs") {
            const std::string& text = line.value();
            const std::optional<int> jobs = wholeNumberIn(text, 1, 256);
            if (!jobs) {
                throw UsageError("--jobs takes a whole number from 1 to 256, not \"" +
                                 shortened(shownText(text), 40) + "\"");
            }
            parsed.jobs = static_cast<unsigned>(*jobs);
        } else if (arg == "--out") {
            parsed.out = line.value();
        } else if (line.isOption()) {
            line.refuseOption();
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        throw UsageError("class takes the exercise's file and the folder of submissions");
    }
    parsed.exercise = files[0];
    parsed.submissions = files[1];
    if (parsed.jobs == 0) {
        parsed.jobs = availableCores();
    }
    return parsed;
}

// The grader's own program, to run its commands as children.
std::string thisProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        throw std::runtime_error("cannot find zib-grade's own program: " + error.message());
    }
    return self.string();
}

// What the report's folder holds: these parts and nothing else.
const std::set<std::string> reportParts = {"build",      "programs",    "runs",        "pictures",
                                           "pupils",     "gradescope",  "vpl",         "codegrade",
                                           "report.csv", "report.json", "report.html", "junit.xml"};

// The report's folder: new, empty, or an earlier report's, whose parts are made anew. A folder
// that holds anything else is refused, so that no file of the teacher's is replaced.
fs::path reportFolder(const std::string& out) {
    const fs::path folder = fs::absolute(out).lexically_normal();
    std::error_code error;
    if (fs::exists(folder, error)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (reportParts.count(entry.path().filename().string()) == 0) {
                throw std::runtime_error(folder.string() + " holds other files than a report (" +
                                         entry.path().filename().string() +
                                         "): name a new or empty folder, or an earlier report's");
            }
        }
    }
    for (const std::string& part : reportParts) {
        if (part.find('.') == std::string::npos) {
            fs::remove_all(folder / part);
            fs::create_directories(folder / part);
        }
    }
    fs::create_directories(folder / "pictures" / "reference");
    return folder;
}

std::string relativeIfThere(const fs::path& file, const fs::path& folder) {
    std::error_code error;
    return fs::exists(file, error) ? fs::relative(file, folder).string() : "";
}

void copyIfThere(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::is_regular_file(from, error)) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }
}

fs::path freshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Builds the reference's source (when it is one) and every submission, at once as far as the
// jobs go; the outcome per submission, and the reference's program in `referenceProgram`.
std::vector<BuildOutcome> buildAll(const Exercise& exercise,
                                   const std::vector<Submission>& submissions, const fs::path& out,
                                   unsigned jobs, std::string& referenceProgram) {
    bool anySources = !exercise.referenceSource.empty();
    for (const Submission& submission : submissions) {
        anySources = anySources || !submission.sources.empty();
    }
    const std::vector<std::string> flags =
        exercise.build.command.empty() && anySources ? moduleFlags() : std::vector<std::string>{};
    referenceProgram = exercise.referenceProgram;
    std::vector<BuildOutcome> built(submissions.size());
    const std::size_t first = exercise.referenceSource.empty() ? 1 : 0;
    std::string referenceFailure;
    inParallel(submissions.size() + 1 - first, jobs, [&](std::size_t job) {
        const std::size_t index = job + first;
        if (index == 0) {
            const fs::path folder = freshFolder(out / "build" / "reference");
            const std::string program = (out / "programs" / "reference").string();
            const BuildOutcome outcome = buildProgram(
                buildCommand(exercise.build, flags, {exercise.referenceSource}, program),
                folder.string(), exercise.build.timeLimit);
            if (outcome.built) {
                referenceProgram = program;
            } else {
                referenceFailure = outcome.messages.empty() ? "" : outcome.messages.front();
            }
            return;
        }
        const Submission& submission = submissions[index - 1];
        BuildOutcome& outcome = built[index - 1];
        if (!submission.problems.empty()) {
            outcome.messages = submission.problems;
            return;
        }
        const std::string program = (out / "programs" / submission.slug).string();
        outcome = buildProgram(buildCommand(exercise.build, flags, submission.sources, program),
                               submission.folder, exercise.build.timeLimit);
    });
    if (!exercise.referenceSource.empty() && referenceProgram.empty()) {
        throw std::runtime_error("the reference " + exercise.referenceSource +
                                 " does not build: " + referenceFailure);
    }
    return built;
}

// The reference's drawing in every case (run, or copied from the drawings the exercise names),
// in pictures/reference/CASE.json with its window's picture beside it.
std::vector<std::string> referenceDrawings(const Exercise& exercise, const std::string& grader,
                                           const std::string& referenceProgram, const fs::path& out,
                                           unsigned jobs) {
    const fs::path folder = out / "pictures" / "reference";
    std::vector<std::string> drawings(exercise.cases.size());
    inParallel(exercise.cases.size(), jobs, [&](std::size_t c) {
        const ExerciseCase& exerciseCase = exercise.cases[c];
        const fs::path drawing = folder / (exerciseCase.name + ".json");
        drawings[c] = drawing.string();
        if (!exerciseCase.referenceDrawing.empty()) {
            fs::copy_file(exerciseCase.referenceDrawing, drawing,
                          fs::copy_options::overwrite_existing);
            copyIfThere(fs::path(exerciseCase.referenceDrawing).replace_extension(".png"),
                        fs::path(drawing).replace_extension(".png"));
            return;
        }
        const GradedRun ran =
            runInCase(grader, referenceProgram, exerciseCase, exercise.timeLimit, drawing.string(),
                      freshFolder(out / "runs" / "reference" / exerciseCase.name).string());
        if (ran.status != CaseStatus::equal) {
            throw std::runtime_error("the reference did not draw in the case \"" +
                                     exerciseCase.name +
                                     "\": " + (ran.messages.empty() ? "" : ran.messages.front()));
        }
    });
    return drawings;
}

// Every pupil in every case, at once as far as the jobs go: run, and compared when it drew.
ClassResults gradeAll(const Exercise& exercise, const std::vector<Submission>& submissions,
                      const std::vector<BuildOutcome>& built,
                      const std::vector<std::string>& references, const std::string& grader,
                      const fs::path& out, unsigned jobs) {
    ClassResults results;
    results.title = exercise.title;
    results.folder = out.string();
    for (const Submission& submission : submissions) {
        PupilResult pupil;
        pupil.name = submission.name;
        pupil.slug = submission.slug;
        pupil.cases.resize(exercise.cases.size());
        results.pupils.push_back(pupil);
        fs::create_directories(out / "pictures" / submission.slug);
    }
    const std::size_t caseCount = exercise.cases.size();
    inParallel(submissions.size() * caseCount, jobs, [&](std::size_t job) {
        const std::size_t p = job / caseCount, c = job % caseCount;
        const ExerciseCase& exerciseCase = exercise.cases[c];
        const Submission& submission = submissions[p];
        CaseResult& result = results.pupils[p].cases[c];
        result.name = exerciseCase.name;
        result.points = exerciseCase.points;
        result.referencePicture =
            relativeIfThere(fs::path(references[c]).replace_extension(".png"), out);
        if (!built[p].built) {
            result.status = CaseStatus::didNotCompile;
            result.messages = built[p].messages;
            return;
        }
        const Clock::time_point start = Clock::now();
        const fs::path pictures = out / "pictures" / submission.slug;
        const fs::path drawing = pictures / (exerciseCase.name + ".json");
        const GradedRun ran =
            runInCase(grader, (out / "programs" / submission.slug).string(), exerciseCase,
                      exercise.timeLimit, drawing.string(),
                      freshFolder(out / "runs" / submission.slug / exerciseCase.name).string());
        result.status = ran.status;
        result.messages = ran.messages;
        result.picture = relativeIfThere(fs::path(drawing).replace_extension(".png"), out);
        if (ran.status == CaseStatus::equal) {
            const fs::path overlay = pictures / (exerciseCase.name + "-compared.svg");
            const GradedComparison compared =
                compareInCase(grader, references[c], drawing.string(), exerciseCase,
                              overlay.string(), (out / "runs").string());
            result.status = compared.status;
            result.matched = compared.matched;
            result.messages = compared.messages;
            result.overlay = relativeIfThere(overlay, out);
        }
        result.score = caseScore(result.status, exerciseCase.points, result.matched);
        result.seconds = secondsSince(start);
    });
    return results;
}

void writeReports(const ClassResults& results, const fs::path& out) {
    writeWhole((out / "report.csv").string(), csvReport(results));
    writeWhole((out / "report.json").string(), jsonReport(results));
    writeWhole((out / "report.html").string(), teacherPage(results));
    writeWhole((out / "junit.xml").string(), junitReport(results));
    for (const PupilResult& pupil : results.pupils) {
        writeWhole((out / "pupils" / (pupil.slug + ".html")).string(), pupilPage(results, pupil));
        writeWhole((out / "gradescope" / (pupil.slug + ".json")).string(),
                   gradescopeResults(pupil));
        writeWhole((out / "vpl" / (pupil.slug + ".txt")).string(), vplLines(pupil));
        writeWhole((out / "codegrade" / (pupil.slug + ".txt")).string(), codegradePoints(pupil));
    }
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

}  // namespace

int classCommand(const std::vector<std::string>& args) {
    const ClassArguments parsed = parse(args);
    const Exercise exercise = readExercise(parsed.exercise);
    const std::string grader = thisProgram();
    std::error_code error;
    if (!fs::is_directory(parsed.submissions, error)) {
        throw std::runtime_error(parsed.submissions + ": is no folder of submissions");
    }
    const fs::path out = reportFolder(parsed.out);
    const std::vector<Submission> submissions =
        gatherSubmissions(parsed.submissions, (out / "build").string());

    const Clock::time_point buildStart = Clock::now();
    std::string referenceProgram;
    const std::vector<BuildOutcome> built =
        buildAll(exercise, submissions, out, parsed.jobs, referenceProgram);
    const std::size_t builtCount = static_cast<std::size_t>(std::count_if(
        built.begin(), built.end(), [](const BuildOutcome& outcome) { return outcome.built; }));
    std::cout << "zib-grade: " << builtCount << " of " << submissions.size()
              << " submissions built in " << secondsText(secondsSince(buildStart)) << " s"
              << std::endl;

    const Clock::time_point gradeStart = Clock::now();
    const std::vector<std::string> references =
        referenceDrawings(exercise, grader, referenceProgram, out, parsed.jobs);
    const ClassResults results =
        gradeAll(exercise, submissions, built, references, grader, out, parsed.jobs);
    const double gradeSeconds = secondsSince(gradeStart);
    fs::remove_all(out / "runs");
    writeReports(results, out);

    const std::size_t allEqual = results.pupilsAllEqual();
    std::cout << "zib-grade: " << results.pupils.size() << " pupils graded in "
              << secondsText(gradeSeconds) << " s, " << allEqual
              << " of them drew as the reference in every case; the report is "
              << (out / "report.html").string() << std::endl;
    return allEqual == results.pupils.size() ? 0 : 1;
}

void writeWhole(const std::string& file, const std::string& content) {
    const std::string scratch = file + ".part";
    {
        std::ofstream written(scratch, std::ios::binary | std::ios::trunc);
        written << content;
        written.close();
        if (!written) {
            std::remove(scratch.c_str());
            throw std::runtime_error("cannot write " + file);
        }
    }
    std::error_code error;
    fs::rename(scratch, file, error);
    if (error) {
        std::remove(scratch.c_str());
        throw std::runtime_error("cannot write " + file + ": " + error.message());
    }
}

}  // namespace zib::grade
