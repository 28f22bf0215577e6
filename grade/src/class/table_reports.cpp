// report.csv and report.json.
#include <cmath>
#include <nlohmann/json.hpp>

#include "class_reports.hpp"
#include "report_text.hpp"

namespace zib::grade {

namespace {

// One field of RFC 4180: quoted when it holds a comma, a quote or a line break. A field that a
// spreadsheet would take for a formula (starting with = + - @) gets a ' in front.
std::string csvField(const std::string& text) {
    std::string field = validUtf8(text);
    if (!field.empty() && std::string("=+-@\t\r").find(field.front()) != std::string::npos) {
        field.insert(0, "'");
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

nlohmann::ordered_json pathOrNull(const std::string& path) {
    return path.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(path);
}

double rounded(double value) { return std::round(value * 100) / 100; }

}  // namespace

std::string csvReport(const ClassResults& results) {
    std::string csv = "pupil,case,status,score,points,matched,messages\r\n";
    for (const PupilResult& pupil : results.pupils) {
        for (const CaseResult& result : pupil.cases) {
            std::string messages;
            for (const std::string& message : result.messages) {
                messages += (messages.empty() ? "" : "\n") + message;
            }
            csv += csvField(pupil.name) + "," + csvField(result.name) + "," +
                   statusText(result.status) + "," + pointsText(result.score) + "," +
                   pointsText(result.points) + "," +
                   (result.matched ? shareText(*result.matched) : "") + "," + csvField(messages) +
                   "\r\n";
        }
    }
    return csv;
}

std::string jsonReport(const ClassResults& results) {
    nlohmann::ordered_json report;
    report["format"] = 1;
    report["exercise"] = validUtf8(results.title);
    report["points"] = rounded(results.points());
    report["pupils"] = nlohmann::ordered_json::array();
    for (const PupilResult& pupil : results.pupils) {
        nlohmann::ordered_json entry;
        entry["pupil"] = pupil.name;
        entry["score"] = rounded(pupil.score());
        entry["points"] = rounded(pupil.points());
        entry["page"] = "pupils/" + pupil.slug + ".html";
        entry["cases"] = nlohmann::ordered_json::array();
        for (const CaseResult& result : pupil.cases) {
            entry["cases"].push_back({
                {"case", result.name},
                {"status", statusText(result.status)},
                {"score", rounded(result.score)},
                {"points", rounded(result.points)},
                {"matched", result.matched ? nlohmann::ordered_json(*result.matched)
                                           : nlohmann::ordered_json(nullptr)},
                {"messages", result.messages},
                {"picture", pathOrNull(result.picture)},
                {"overlay", pathOrNull(result.overlay)},
                {"reference_picture", pathOrNull(result.referencePicture)},
            });
        }
        report["pupils"].push_back(entry);
    }
    return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace zib::grade
