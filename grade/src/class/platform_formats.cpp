// The forms course platforms read a grader's results in: Gradescope's results.json, the
// comment and grade lines of Moodle's VPL, CodeGrade's captured points and JUnit XML.
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "class_reports.hpp"
#include "report_text.hpp"

namespace zib::grade {

namespace {

double rounded(double value) { return std::round(value * 100) / 100; }

std::string verdictLine(const CaseResult& result) {
    return std::string(statusText(result.status)) + ", " + scorePhrase(result.score, result.points);
}

}  // namespace

std::string gradescopeResults(const PupilResult& pupil) {
    nlohmann::ordered_json results;
    results["score"] = rounded(pupil.score());
    results["output"] = scorePhrase(pupil.score(), pupil.points());
    results["tests"] = nlohmann::ordered_json::array();
    for (const CaseResult& result : pupil.cases) {
        std::string output = verdictLine(result) + "\n";
        for (const std::string& message : result.messages) {
            output += "- " + message + "\n";
        }
        results["tests"].push_back(
            {{"name", result.name},
             {"score", rounded(result.score)},
             {"max_score", rounded(result.points)},
             {"status", result.status == CaseStatus::equal ? "passed" : "failed"},
             {"output", validUtf8(output)}});
    }
    return results.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string vplLines(const PupilResult& pupil) {
    std::string lines;
    for (const CaseResult& result : pupil.cases) {
        // A comment line that starts with '-' is a title in VPL's evaluation report.
        lines += "Comment :=>>-" + oneLine(result.name) + ": " + verdictLine(result) + "\n";
        for (const std::string& message : result.messages) {
            std::string line = oneLine(message);
            if (!line.empty() && (line.front() == '-' || line.front() == '>')) {
                line.insert(0, " ");  // not a title, not preformatted text
            }
            lines += "Comment :=>>" + line + "\n";
        }
    }
    return lines + "Grade :=>>" + pointsText(pupil.score()) + "\n";
}

std::string codegradePoints(const PupilResult& pupil) {
    const double points = pupil.points();
    const double share = points > 0 ? pupil.score() / points : (pupil.allEqual() ? 1 : 0);
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", share);
    return std::string(text) + "\n";
}

std::string junitReport(const ClassResults& results) {
    std::size_t tests = 0, failures = 0, errors = 0;
    double seconds = 0;
    std::string cases;
    const auto attachment = [&](const std::string& path) {
        return path.empty()
                   ? std::string()
                   : "[[ATTACHMENT|" +
                         markupEscaped((std::filesystem::path(results.folder) / path).string()) +
                         "]]\n";
    };
    for (const PupilResult& pupil : results.pupils) {
        for (const CaseResult& result : pupil.cases) {
            ++tests;
            seconds += result.seconds;
            char time[32];
            std::snprintf(time, sizeof time, "%.3f", result.seconds);
            cases += "    <testcase classname=\"" + markupEscaped(pupil.name) + "\" name=\"" +
                     markupEscaped(result.name) + "\" time=\"" + time + "\">\n";
            if (result.status != CaseStatus::equal) {
                const bool failed = result.status == CaseStatus::differs;
                (failed ? failures : errors) += 1;
                std::string text;
                for (const std::string& message : result.messages) {
                    text += "- " + message + "\n";
                }
                const std::string element = failed ? "failure" : "error";
                cases += "      <" + element + " message=\"" + markupEscaped(verdictLine(result)) +
                         "\" type=\"" + statusText(result.status) + "\">" + markupEscaped(text) +
                         "</" + element + ">\n";
            }
            const std::string attached = attachment(result.overlay) + attachment(result.picture);
            if (!attached.empty()) {
                cases += "      <system-out>\n" + attached + "      </system-out>\n";
            }
            cases += "    </testcase>\n";
        }
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    const std::string counts = " tests=\"" + std::to_string(tests) + "\" failures=\"" +
                               std::to_string(failures) + "\" errors=\"" + std::to_string(errors) +
                               "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"zib-grade class\"" +
           counts + " time=\"" + time + "\">\n  <testsuite name=\"" + markupEscaped(results.title) +
           "\"" + counts + " skipped=\"0\" time=\"" + time + "\">\n" + cases +
           "  </testsuite>\n</testsuites>\n";
}

}  // namespace zib::grade
