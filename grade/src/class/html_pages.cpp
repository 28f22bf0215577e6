// report.html for the teacher and a page per pupil: plain HTML with its style and its one
// script inline, the pictures by paths relative to the report's folder, so that the pages
// work opened from the folder, without a server and without anything from the internet.
#include "class_reports.hpp"
#include "report_text.hpp"

namespace zib::grade {

namespace {

constexpr const char* style = R"(<style>
body { font-family: sans-serif; margin: 1em; color: #222; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.4em; vertical-align: top; text-align: left; }
th button { font: inherit; font-weight: bold; border: none; background: none; cursor: pointer;
  padding: 0; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
.verdict { font-weight: bold; margin: 0 0 0.3em 0; }
.equal .verdict { color: #176b1c; }
.differs .verdict { color: #9a5b00; }
.did-not-compile .verdict, .did-not-run .verdict, .timed-out .verdict { color: #b00020; }
ul.messages { margin: 0.2em 0; padding-left: 1.2em; max-width: 40em; }
pre { white-space: pre-wrap; margin: 0; }
.pictures { display: flex; gap: 0.5em; }
figure { margin: 0; }
figure img { border: 1px solid #999; display: block; }
figcaption { font-size: 0.8em; color: #555; }
</style>
)";

// Sorts the rows of the pupils' table by score or by name; a second click turns the order.
constexpr const char* sortScript = R"(<script>
(function () {
  var body = document.querySelector("#pupils tbody");
  function sortBy(header, key, numeric) {
    var descending = header.getAttribute("aria-sort") !== "descending";
    if (!numeric) { descending = header.getAttribute("aria-sort") === "ascending"; }
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = a.dataset[key], y = b.dataset[key];
      var order = numeric ? Number(x) - Number(y) : x.localeCompare(y);
      if (order === 0) { order = a.dataset.name.localeCompare(b.dataset.name); }
      return descending ? -order : order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
    document.querySelectorAll("#pupils th[aria-sort]").forEach(function (other) {
      other.setAttribute("aria-sort", "none");
    });
    header.setAttribute("aria-sort", descending ? "descending" : "ascending");
  }
  document.getElementById("by-score").addEventListener("click", function () {
    sortBy(this.parentNode, "score", true);
  });
  document.getElementById("by-name").addEventListener("click", function () {
    sortBy(this.parentNode, "name", false);
  });
})();
</script>
)";

std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           markupEscaped(title) + "</title>\n" + style + "</head>\n<body>\n";
}

std::string statusClass(CaseStatus status) {
    std::string name = statusText(status);
    for (char& c : name) {
        c = c == ' ' ? '-' : c;
    }
    return name;
}

std::string figure(const std::string& path, const std::string& up, const std::string& caption,
                   const std::string& alt, int width) {
    if (path.empty()) {
        return "";
    }
    return "<figure><img src=\"" + markupEscaped(up + path) + "\" width=\"" +
           std::to_string(width) + "\" alt=\"" + markupEscaped(alt) + "\"><figcaption>" + caption +
           "</figcaption></figure>";
}

// A case's verdict, messages and pictures; `up` leads from the page to the report's folder.
std::string caseBlock(const PupilResult& pupil, const CaseResult& result, const std::string& up,
                      int width) {
    std::string block = "<p class=\"verdict\">" + std::string(statusText(result.status)) + ": " +
                        scorePhrase(result.score, result.points) + "</p>\n";
    if (!result.messages.empty()) {
        const bool compiler = result.status == CaseStatus::didNotCompile;
        block += "<ul class=\"messages\">\n";
        for (const std::string& message : result.messages) {
            block += compiler ? "<li><pre>" + markupEscaped(message) + "</pre></li>\n"
                              : "<li>" + markupEscaped(message) + "</li>\n";
        }
        block += "</ul>\n";
    }
    block +=
        "<div class=\"pictures\">" +
        figure(result.picture, up, "the window", pupil.name + "'s window", width) +
        figure(result.overlay, up, "the differences", "the differences from the reference", width) +
        figure(result.referencePicture, up, "the reference", "the reference's window", width) +
        "</div>\n";
    return block;
}

std::string scoreText(const PupilResult& pupil) {
    return scorePhrase(pupil.score(), pupil.points());
}

}  // namespace

std::string teacherPage(const ClassResults& results) {
    std::string page = head(results.title + ": the class");
    page += "<h1>" + markupEscaped(results.title) + "</h1>\n<p>" +
            std::to_string(results.pupils.size()) + " pupils, " + pointsPhrase(results.points()) +
            " in all; " + std::to_string(results.pupilsAllEqual()) +
            " drew as the reference in every case. Sort by pupil or by score with the column's "
            "heading. The same in <a href=\"report.csv\">report.csv</a> and <a "
            "href=\"report.json\">report.json</a>.</p>\n";
    page +=
        "<table id=\"pupils\">\n<thead><tr><th aria-sort=\"none\"><button type=\"button\" "
        "id=\"by-name\">Pupil</button></th><th aria-sort=\"none\"><button type=\"button\" "
        "id=\"by-score\">Score</button></th>";
    if (!results.pupils.empty()) {
        for (const CaseResult& result : results.pupils.front().cases) {
            page += "<th>" + markupEscaped(result.name) + " <small>(" +
                    pointsPhrase(result.points) + ")</small></th>";
        }
    }
    page += "</tr></thead>\n<tbody>\n";
    for (const PupilResult& pupil : results.pupils) {
        page += "<tr class=\"pupil\" data-name=\"" + markupEscaped(pupil.name) +
                "\" data-score=\"" + pointsText(pupil.score()) + "\"><td><a href=\"pupils/" +
                markupEscaped(pupil.slug) + ".html\">" + markupEscaped(pupil.name) +
                "</a></td><td class=\"score\">" + scoreText(pupil) + "</td>\n";
        for (const CaseResult& result : pupil.cases) {
            page += "<td class=\"case " + statusClass(result.status) + "\">\n" +
                    caseBlock(pupil, result, "", 160) + "</td>\n";
        }
        page += "</tr>\n";
    }
    page += "</tbody>\n</table>\n";
    page += sortScript;
    return page + "</body>\n</html>\n";
}

std::string pupilPage(const ClassResults& results, const PupilResult& pupil) {
    std::string page = head(pupil.name + ": " + results.title);
    page += "<h1>" + markupEscaped(results.title) + "</h1>\n<p class=\"pupil\">" +
            markupEscaped(pupil.name) + ": <span class=\"score\">" + scoreText(pupil) +
            "</span></p>\n";
    for (const CaseResult& result : pupil.cases) {
        page += "<section class=\"case " + statusClass(result.status) + "\">\n<h2>" +
                markupEscaped(result.name) + "</h2>\n" + caseBlock(pupil, result, "../", 240) +
                "</section>\n";
    }
    return page + "</body>\n</html>\n";
}

}  // namespace zib::grade
