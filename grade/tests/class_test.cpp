#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "browser_page.hpp"
#include "grading.hpp"
#include "readme_blocks.hpp"

// A whole class graded at once: the house exercise handed in by 21 pupils, in folders and as
// single files, who draw it as asked, otherwise or wrongly, or whose programs do not compile,
// crash or never end; the reports read back in each documented form and in a real browser.
namespace zib::grade::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string classes = ZIB_GRADE_CLASSES;  // grade/tests/class

// This build of the module installed into the folder, found by pkg-config as a teacher's
// installed module is: the setting that points pkg-config there.
std::string installedModule(const TempDir& dir) {
    const ProcessResult installed = zib::testing::runProgram(
        {ZIB_CMAKE, "--install", ZIB_BUILD_DIR, "--prefix", dir.file("prefix")}, dir);
    EXPECT_EQ(installed.status, 0) << installed.output;
    return "PKG_CONFIG_PATH=" + dir.file("prefix/" ZIB_INSTALL_LIBDIR "/pkgconfig");
}

std::string fileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Verdict {
    std::string pupil, house, door;
    double score;
    std::string said;  // part of a message of one of its cases
};

// What each pupil of grade/tests/class/house/pupils gets: "house" is worth 2 points, "door"
// (the key d and a click at (50, 20)) 1 point; a case that differs scores the share of its
// points that compare's matched share gives.
const std::vector<Verdict> houseVerdicts = {
    {"anna", "equal", "equal", 3, ""},
    {"ben", "differs", "differs", 1.04, "is filled red, not blue"},
    {"carl", "equal", "equal", 3, ""},
    {"dora", "equal", "equal", 3, ""},  // a folder of three files
    {"emil", "did not compile", "did not compile", 0, "error: expected"},
    {"fritz", "did not run", "did not run", 0, "the program crashed (Aborted)"},
    {"greta", "timed out", "timed out", 0, "the program ran past the time limit of 5 s"},
    {"hans", "differs", "differs", 2.08, "is filled green, not blue"},
    {"ida", "differs", "differs", 2.08, "text \"<script>alert('Home')</script> & co\""},
    {"jan", "equal", "differs", 2.71, "the dot at (50, 20) is missing"},
    {"karl", "equal", "equal", 3, ""},
    {"lena", "equal", "equal", 3, ""},  // the agents do not count unless the case says so
    {"mia", "equal", "differs", 2.75, "the dot at (50, 20) is at (70, 20) instead"},
    {"nils", "equal", "did not run", 2, "no door yet"},
    {"olga", "did not compile", "did not compile", 0, "undefined reference to"},
    {"paul", "differs", "differs", 0.46, "5 px too far to the right"},
    {"quinn", "did not compile", "did not compile", 0, "quinn holds no source file"},
    {"rosa", "equal", "differs", 2.71, "the line from (40, 0) to (40, 40) is missing"},
    {"tom", "differs", "differs", 2.9, "there is an extra line from (150, 0) to (150, 60)"},
    {"victor", "did not compile", "did not compile", 0, "victor.cpp is a link"},
    {"zo\xC3\xAB & \"co\" <b>", "equal", "equal", 3, ""},
};

void expectVerdicts(const json& report) {
    ASSERT_EQ(report["pupils"].size(), houseVerdicts.size()) << report.dump(1);
    for (std::size_t i = 0; i < houseVerdicts.size(); ++i) {
        const Verdict& verdict = houseVerdicts[i];
        const json& pupil = report["pupils"][i];
        SCOPED_TRACE(verdict.pupil);
        EXPECT_EQ(pupil["pupil"], verdict.pupil);
        ASSERT_EQ(pupil["cases"].size(), 2u);
        EXPECT_EQ(pupil["cases"][0]["status"], verdict.house);
        EXPECT_EQ(pupil["cases"][1]["status"], verdict.door);
        EXPECT_EQ(pupil["score"].get<double>(), verdict.score);
        std::string said;
        for (const json& exerciseCase : pupil["cases"]) {
            for (const json& message : exerciseCase["messages"]) {
                said += message.get<std::string>() + "\n";
            }
            if (exerciseCase["status"] == "equal") {
                EXPECT_TRUE(exerciseCase["messages"].empty()) << said;
            }
        }
        EXPECT_NE(said.find(verdict.said), std::string::npos) << said;
    }
}

// The reports in their documented forms: the schemas and checks kept in grade/tests/class/forms.
void expectDocumentedForms(const TempDir& dir, const std::string& report) {
    if (std::string(ZIB_GRADE_PYTHON).empty()) {
        ADD_FAILURE() << "no python3 found when the build was configured";
        return;
    }
    const ProcessResult checked = zib::testing::runProgram(
        {ZIB_GRADE_PYTHON, classes + "/forms/check_forms.py", report}, dir);
    EXPECT_EQ(checked.status, 0) << checked.output;
}

// A picture as the page shows it: the PNG that the browser's screenshot gives of the box the
// image takes, compared with the picture's own file, scaled to that box, wherever the file is
// of one colour around the point.
void expectShown(tk::App& app, BrowserPage& page, const TempDir& dir, const std::string& source,
                 const json& box, int n) {
    const int width = box["width"].get<int>(), height = box["height"].get<int>();
    const std::string shot = dir.file("shot" + std::to_string(n) + ".png");
    std::ofstream(shot, std::ios::binary)
        << page.screenshot(box["x"].get<double>(), box["y"].get<double>(), width, height);
    std::string file = source;
    if (source.size() > 4 && source.substr(source.size() - 4) == ".svg") {
        file = dir.file("svg" + std::to_string(n) + ".png");
        const ProcessResult rendered =
            zib::testing::runProgram({"/usr/bin/rsvg-convert", "-w", std::to_string(width), "-h",
                                      std::to_string(height), "-b", "white", "-o", file, source},
                                     dir);
        ASSERT_EQ(rendered.status, 0) << rendered.output;
    }
    const zib::testing::Picture shown = zib::testing::readPicture(app, shot);
    const zib::testing::Picture own = zib::testing::readPicture(app, file);
    ASSERT_EQ(shown.width, width);
    int compared = 0, coloured = 0;
    for (int sy = 2; sy < height - 2; sy += 3) {
        for (int sx = 2; sx < width - 2; sx += 3) {
            const int x = sx * own.width / width, y = sy * own.height / height;
            if (x < 2 || y < 2 || x >= own.width - 2 || y >= own.height - 2) {
                continue;
            }
            bool even = true;
            for (int dy = -2; dy <= 2 && even; ++dy) {
                for (int dx = -2; dx <= 2 && even; ++dx) {
                    even = own.at(x + dx, y + dy) == own.at(x, y);
                }
            }
            if (!even) {
                continue;
            }
            ++compared;
            const zib::testing::Pixel want = own.at(x, y), got = shown.at(sx, sy);
            coloured += want != zib::testing::Pixel{255, 255, 255} ? 1 : 0;
            for (int k = 0; k < 3; ++k) {
                ASSERT_NEAR(got[k], want[k], 40) << source << " at (" << sx << ", " << sy << ")";
            }
        }
    }
    EXPECT_GT(compared, 100) << source;
    EXPECT_GT(coloured, 0) << source << " compared on white only";
}

// Every picture of the page shown, each compared with its file.
void expectPicturesShown(BrowserPage& page, const TempDir& dir, const std::string& folder) {
    const json images = page.evaluate(R"(Array.from(document.images).map(function (image) {
        var box = image.getBoundingClientRect();
        return {src: image.getAttribute("src"), loaded: image.complete && image.naturalWidth > 0,
                x: box.left + window.scrollX + image.clientLeft,
                y: box.top + window.scrollY + image.clientTop,
                width: image.clientWidth, height: image.clientHeight};
    }))");
    ASSERT_FALSE(images.empty());
    const std::shared_ptr<tk::App> app = tk::App::current();
    app->call({"wm", "withdraw", "."});
    int n = 0;
    for (const json& image : images) {
        SCOPED_TRACE(image["src"].get<std::string>());
        EXPECT_TRUE(image["loaded"].get<bool>());
        const std::string source =
            (fs::path(folder) / image["src"].get<std::string>()).lexically_normal().string();
        expectShown(*app, page, dir, source, image, n++);
    }
}

std::vector<double> scoresShown(BrowserPage& page) {
    return page
        .evaluate(
            "Array.from(document.querySelectorAll('#pupils tbody tr'))"
            ".map(function (row) { return Number(row.dataset.score); })")
        .get<std::vector<double>>();
}

void expectTeachersPage(const TempDir& dir, const std::string& report, const json& results) {
    if (browserProgram().empty()) {
        ADD_FAILURE() << "chromium is not installed (scripts/lib/deps.sh installs it)";
        return;
    }
    fs::create_directories(dir.file("profile"));
    BrowserPage page(report + "/report.html", dir.file("profile"), 1400, 1000);
    std::vector<std::string> names;
    for (const json& pupil : results["pupils"]) {
        names.push_back(pupil["pupil"].get<std::string>());
    }
    EXPECT_EQ(page.evaluate("Array.from(document.querySelectorAll('#pupils tbody tr'))"
                            ".map(function (row) { return row.cells[0].textContent; })")
                  .get<std::vector<std::string>>(),
              names);
    // The pupil's texts are text, never markup: the page's one script is its own.
    EXPECT_EQ(page.evaluate("document.scripts.length").get<int>(), 1);
    EXPECT_TRUE(page.evaluate("document.body.textContent.indexOf("
                              "\"<script>alert('Home')</script> & co\") >= 0")
                    .get<bool>());
    expectPicturesShown(page, dir, report);

    page.evaluate("document.getElementById('by-score').click()");
    std::vector<double> scores = scoresShown(page);
    EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << "highest first";
    EXPECT_EQ(page.evaluate("document.getElementById('by-score').parentNode"
                            ".getAttribute('aria-sort')"),
              "descending");
    page.evaluate("document.getElementById('by-score').click()");
    scores = scoresShown(page);
    EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end())) << "lowest first";
    EXPECT_EQ(scores.size(), names.size());
    page.evaluate("document.getElementById('by-name').click()");
    EXPECT_EQ(page.evaluate("document.querySelector('#pupils tbody tr').dataset.name"), "anna");
    EXPECT_TRUE(page.errors().empty()) << ::testing::PrintToString(page.errors());

    // The page for one pupil, from its own folder.
    fs::create_directories(dir.file("profile-pupil"));
    BrowserPage own(report + "/pupils/ida.html", dir.file("profile-pupil"), 1000, 800);
    EXPECT_EQ(own.evaluate("document.querySelectorAll('section.case').length").get<int>(), 2);
    EXPECT_EQ(own.evaluate("document.querySelector('p.pupil').textContent"),
              "ida: 2.08 of 3 points");
    expectPicturesShown(own, dir, report + "/pupils");
    EXPECT_TRUE(own.errors().empty()) << ::testing::PrintToString(own.errors());
}

TEST(GradeClass, TheHouseClassGetsItsVerdictsInEveryFormAndOnItsPage) {
    TempDir dir;
    const std::string report = dir.file("report");
    const ProcessResult graded = grade(
        {"class", classes + "/house/exercise.json", classes + "/house/pupils", "--out", report},
        {installedModule(dir)});
    EXPECT_EQ(graded.status, 1) << graded.output;  // not every pupil drew as asked
    EXPECT_NE(graded.output.find("17 of 21 submissions built"), std::string::npos) << graded.output;
    const json results = json::parse(fileText(report + "/report.json"));
    expectVerdicts(results);
    expectDocumentedForms(dir, report);
    expectTeachersPage(dir, report, results);
}

// The sun (grade/tests/class/sun): a circle round the origin with a dot in its middle, worth 2
// points, drawn as the reference does, as arcs, as short moves, with the dot as a filled circle,
// or wrongly.
TEST(GradeClass, CirclesDrawnAsArcsOrMovesAreTheCircle) {
    struct Sun {
        std::string pupil, status;
        double score;
        std::string said;
    };
    const std::vector<Sun> verdicts = {
        {"arcs", "equal", 2, ""},
        {"disc", "equal", 2, ""},
        {"hexagon", "differs", 1.05, "there is an extra line from (48.3, 3) to (26.7, 40.3)"},
        {"moves", "equal", 2, ""},
        {"wide", "differs", 0.66, "there is an extra circle at (0, 0) with radius 53"},
    };
    TempDir dir;
    const ProcessResult graded = grade({"class", classes + "/sun/exercise.json",
                                        classes + "/sun/pupils", "--out", dir.file("report")},
                                       {installedModule(dir)});
    EXPECT_EQ(graded.status, 1) << graded.output;
    const json results = json::parse(fileText(dir.file("report/report.json")));
    ASSERT_EQ(results["pupils"].size(), verdicts.size()) << results.dump(1);
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const json& pupil = results["pupils"][i];
        SCOPED_TRACE(verdicts[i].pupil);
        EXPECT_EQ(pupil["pupil"], verdicts[i].pupil);
        EXPECT_EQ(pupil["cases"][0]["status"], verdicts[i].status) << pupil.dump(1);
        EXPECT_EQ(pupil["score"].get<double>(), verdicts[i].score) << pupil.dump(1);
        const json& messages = pupil["cases"][0]["messages"];
        EXPECT_EQ(messages.empty(), verdicts[i].said.empty()) << messages.dump(1);
        if (!verdicts[i].said.empty()) {
            EXPECT_NE(std::find(messages.begin(), messages.end(), verdicts[i].said), messages.end())
                << messages.dump(1);
        }
    }
}

struct ExerciseFault {
    std::string name, exercise, refusal;
};

TEST(GradeClass, EveryFieldOfAnExerciseIsCheckedAndAWrongOneNamedInOneLine) {
    TempDir dir;
    std::ofstream(dir.file("reference.cpp")) << "int main() {}\n";
    const std::string good = R"("reference": {"source": "reference.cpp"})";
    const std::vector<ExerciseFault> faults = {
        {"not_json", "{\"cases\": [", "exercise.json: is not JSON: "},
        {"unknown_field", "{" + good + R"(, "cases": [{"name": "a"}], "time_limt": 3})",
         "exercise.json: time_limt: is not a field of it"},
        {"no_cases", "{" + good + R"(, "cases": []})", "exercise.json: cases: takes a list"},
        {"points_out_of_range", "{" + good + R"(, "cases": [{"name": "a", "points": -1}]})",
         "exercise.json: cases[0].points: takes a number from 0 to 1000, not -1"},
        {"time_limit_zero", "{" + good + R"(, "cases": [{"name": "a"}], "time_limit": 0})",
         "exercise.json: time_limit: takes a number more than 0 and at most 600, not 0"},
        {"tolerance_as_text", "{" + good + R"(, "cases": [{"name": "a", "tolerance": "1"}]})",
         "exercise.json: cases[0].tolerance: takes a number from 0 to 1000, not \"1\""},
        {"case_name_as_path", "{" + good + R"(, "cases": [{"name": "../a"}]})",
         "exercise.json: cases[0].name: takes a name of letters, digits"},
        {"same_case_twice", "{" + good + R"(, "cases": [{"name": "a"}, {"name": "a"}]})",
         "exercise.json: cases[1].name: \"a\" names another case already"},
        {"key_not_a_name", "{" + good + R"(, "cases": [{"name": "a", "keys": "Up <Left>"}]})",
         "exercise.json: cases[0].keys: takes Tk key names"},
        {"click_far_away",
         "{" + good + R"(, "cases": [{"name": "a", "clicks": [[1, 2], [3, 1e9]]}]})",
         "exercise.json: cases[0].clicks[1][1]: takes a number from -100000 to 100000"},
        {"button_not_whole", "{" + good + R"(, "cases": [{"name": "a", "clicks": [[1, 2, 1.5]]}]})",
         "exercise.json: cases[0].clicks[0][2]: takes a mouse button from 1 to 5"},
        {"answer_with_nul", "{" + good + R"(, "cases": [{"name": "a", "answers": ["a\u0000"]}]})",
         "exercise.json: cases[0].answers[0]: must not hold a NUL character"},
        {"no_reference", R"({"cases": [{"name": "a"}]})", "exercise.json: needs a \"reference\""},
        {"missing_reference", R"({"reference": {"source": "none.cpp"}, "cases": [{"name": "a"}]})",
         "exercise.json: reference.source: names "},
        {"two_references",
         R"({"reference": {"source": "reference.cpp", "program": "reference.cpp"},
             "cases": [{"name": "a"}]})",
         "exercise.json: reference: takes one of \"source\", \"program\" or \"drawing\""},
        {"drawing_for_no_case",
         R"({"reference": {"drawing": {"b": "reference.cpp", "a": "reference.cpp"}},
             "cases": [{"name": "a"}]})",
         "exercise.json: reference.drawing.b: is not the name of a case"},
        {"command_without_program",
         "{" + good + R"(, "cases": [{"name": "a"}], "build": {"command": ["c++", "{sources}"]}})",
         "exercise.json: build.command: must hold the word \"{program}\" once"},
        {"command_and_flags",
         "{" + good +
             R"(, "cases": [{"name": "a"}], "build": {"command": ["c++"], "flags": ["-O2"]}})",
         "exercise.json: build.command: replaces \"compiler\" and \"flags\""},
    };
    for (const ExerciseFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        std::ofstream(dir.file("exercise.json"), std::ios::trunc) << fault.exercise;
        fs::create_directories(dir.file("pupils"));
        const ProcessResult refused = grade(
            {"class", dir.file("exercise.json"), dir.file("pupils"), "--out", dir.file("out")});
        EXPECT_EQ(refused.status, 2);
        const std::string expected = "zib-grade: " + dir.file(fault.refusal);
        EXPECT_EQ(refused.output.rfind(expected, 0), 0u) << refused.output;
        EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1)
            << refused.output;
    }
}

TEST(GradeClass, ATeachersOwnBuildCommandAndAReferenceSavedOrBuiltAlready) {
    TempDir dir;
    const std::string pkgConfig = installedModule(dir);
    // The flags for the teacher's command, as the teacher would write them out.
    const ProcessResult flags = zib::testing::runProgram(
        {"/usr/bin/pkg-config", "--cflags", "--libs", "zib"}, dir, {pkgConfig});
    ASSERT_EQ(flags.status, 0) << flags.output;
    json command = {"c++", "{sources}", "-o", "{program}"};
    std::istringstream words(flags.output);
    for (std::string word; words >> word;) {
        command.push_back(word);
    }
    const ProcessResult saved =
        grade({"run", "--save", dir.file("house.json"), "--", testProgram("house")});
    ASSERT_EQ(saved.status, 0) << saved.output;
    std::ofstream(dir.file("exercise.json")) << json({{"reference", {{"drawing", "house.json"}}},
                                                      {"cases", {{{"name", "house"}}}},
                                                      {"build", {{"command", command}}}})
                                                    .dump();
    // A file name that a compiler would take for an option is only ever a source's name.
    fs::create_directories(dir.file("pupils"));
    fs::copy_file(classes + "/house/pupils/jan.cpp", dir.file("pupils/-o.cpp"));
    fs::copy_file(classes + "/house/pupils/hans.cpp", dir.file("pupils/hans.cpp"));

    // A folder of the teacher's own is not a report's.
    fs::create_directories(dir.file("mine"));
    std::ofstream(dir.file("mine/notes.txt")) << "mine\n";
    const ProcessResult refused =
        grade({"class", dir.file("exercise.json"), dir.file("pupils"), "--out", dir.file("mine")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("holds other files than a report (notes.txt)"), std::string::npos)
        << refused.output;
    EXPECT_TRUE(fs::exists(dir.file("mine/notes.txt")));

    const ProcessResult graded =
        grade({"class", dir.file("exercise.json"), dir.file("pupils"), "--out", dir.file("out")});
    EXPECT_EQ(graded.status, 1) << graded.output;
    const json results = json::parse(fileText(dir.file("out/report.json")));
    ASSERT_EQ(results["pupils"].size(), 2u) << results.dump(1);
    EXPECT_EQ(results["pupils"][0]["pupil"], "-o");
    EXPECT_EQ(results["pupils"][0]["cases"][0]["status"], "equal") << results.dump(1);
    EXPECT_EQ(results["pupils"][0]["page"], "pupils/pupil-o.html");
    EXPECT_EQ(results["pupils"][1]["cases"][0]["status"], "differs");
    EXPECT_EQ(results["pupils"][1]["cases"][0]["reference_picture"],
              "pictures/reference/house.png");
    expectDocumentedForms(dir, dir.file("out"));

    // Graded again into the same folder: the report is made anew.
    fs::remove(dir.file("pupils/hans.cpp"));
    const ProcessResult again =
        grade({"class", dir.file("exercise.json"), dir.file("pupils"), "--out", dir.file("out")});
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_FALSE(fs::exists(dir.file("out/pictures/hans")));
    EXPECT_EQ(json::parse(fileText(dir.file("out/report.json")))["pupils"].size(), 1u);

    // A built reference, and a case's arguments for it: the house filled red.
    std::ofstream(dir.file("exercise.json"), std::ios::trunc)
        << json({{"reference", {{"program", testProgram("house")}}},
                 {"cases", {{{"name", "red"}, {"arguments", {"red"}}}}},
                 {"build", {{"command", command}}}})
               .dump();
    const ProcessResult red =
        grade({"class", dir.file("exercise.json"), dir.file("pupils"), "--out", dir.file("out")});
    EXPECT_EQ(red.status, 1) << red.output;
    const json redResults = json::parse(fileText(dir.file("out/report.json")));
    EXPECT_EQ(redResults["pupils"][0]["cases"][0]["messages"],
              json({"the square from (0, 0) to (100, 100) is filled blue, not red"}))
        << redResults.dump(1);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(GradeClass, TheReadmesExerciseIsTheTestClassesAndItsExamplesAreInTheirForms) {
    TempDir dir;
    const std::string readme = fileText(ZIB_SOURCE_DIR "/README.md");
    EXPECT_EQ(json::parse(joined(zib::testing::readmeBlock(readme, "class-exercise"))),
              json::parse(fileText(classes + "/house/exercise.json")));

    std::ofstream(dir.file("results.json"))
        << joined(zib::testing::readmeBlock(readme, "class-gradescope"));
    const ProcessResult checked =
        zib::testing::runProgram({ZIB_GRADE_PYTHON, classes + "/forms/check_forms.py",
                                  "--gradescope", dir.file("results.json")},
                                 dir);
    EXPECT_EQ(checked.status, 0) << checked.output;

    const std::vector<std::string> vpl = zib::testing::readmeBlock(readme, "class-vpl");
    ASSERT_FALSE(vpl.empty());
    for (std::size_t i = 0; i + 1 < vpl.size(); ++i) {
        EXPECT_EQ(vpl[i].rfind("Comment :=>>", 0), 0u) << vpl[i];
    }
    EXPECT_EQ(vpl.back().rfind("Grade :=>>", 0), 0u) << vpl.back();
}

}  // namespace
}  // namespace zib::grade::testing
