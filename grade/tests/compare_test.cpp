#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "grading.hpp"
#include "saved_items.hpp"

// The house exercise drawn in many hands, each compared with the reference hand: equal when it
// looks the same however it was drawn, different with the words a learner reads first. Then a
// table of small drawings, one difference of each kind that compare promises to find, with every
// message, the matched share and the picture's marks.
namespace zib::grade::testing {
namespace {

struct Hand {
    std::string name;
    std::string firstMessage;  // empty: the same as the reference
};

void PrintTo(const Hand& hand, std::ostream* out) { *out << hand.name; }

class HouseHand : public ::testing::TestWithParam<Hand> {
  protected:
    TempDir dir;

    // Both drawings saved, then compared with `options`: the comparison's JSON report.
    nlohmann::json compared(const std::string& hand, const std::vector<std::string>& options = {}) {
        gradedDrawing(dir, "reference", {"--", testProgram("house"), "house"});
        gradedDrawing(dir, "pupil", {"--", testProgram("house"), hand});
        std::vector<std::string> args = {"compare", dir.file("reference.json"),
                                         dir.file("pupil.json"), "--json"};
        args.insert(args.end(), options.begin(), options.end());
        const ProcessResult result = grade(args);
        nlohmann::json report = nlohmann::json::parse(result.output, nullptr, false);
        EXPECT_FALSE(report.is_discarded()) << result.output;
        EXPECT_EQ(result.status, report.value("equal", false) ? 0 : 1) << result.output;
        return report;
    }
};

TEST_P(HouseHand, IsJudgedByWhatItShows) {
    const Hand& hand = GetParam();
    const nlohmann::json report = compared(hand.name);
    if (hand.firstMessage.empty()) {
        EXPECT_TRUE(report["equal"].get<bool>()) << report.dump(2);
        EXPECT_EQ(report["matched"].get<double>(), 1.0);
        return;
    }
    ASSERT_FALSE(report["equal"].get<bool>());
    ASSERT_FALSE(report["differences"].empty());
    EXPECT_EQ(report["differences"][0]["message"].get<std::string>(), hand.firstMessage)
        << report.dump(2);
}

INSTANTIATE_TEST_SUITE_P(Equal, HouseHand,
                         ::testing::Values(Hand{"order", ""}, Hand{"direction", ""},
                                           Hand{"split", ""}, Hand{"moveto", ""},
                                           Hand{"corner", ""}, Hand{"twice", ""}),
                         [](const ::testing::TestParamInfo<Hand>& info) {
                             return info.param.name;
                         });

INSTANTIATE_TEST_SUITE_P(
    Different, HouseHand,
    ::testing::Values(
        Hand{"no-roof-line", "the line from (0, 100) to (50, 150) is missing"},
        Hand{"shifted", "the filled square from (0, 0) to (100, 100) is 5 px too far to the right"},
        Hand{"red", "the square from (0, 0) to (100, 100) is filled red, not blue"},
        Hand{"unfilled",
             "the square from (0, 0) to (100, 100) is not filled: it should be filled "
             "blue"},
        Hand{"stray", "there is an extra line from (150, 0) to (150, 60)"},
        Hand{"no-text", "the text \"Home\" at (0, -30) is missing"}),
    [](const ::testing::TestParamInfo<Hand>& info) {
        std::string name = info.param.name;
        std::erase(name, '-');
        return name;
    });

class CompareOptions : public HouseHand {};

TEST_F(CompareOptions, ToleranceColourAndAgentsWidenOrNarrowWhatCounts) {
    EXPECT_TRUE(compared("shifted", {"--tolerance", "6"})["equal"].get<bool>())
        << "5 px within 6 px";
    EXPECT_TRUE(compared("red", {"--ignore-colour"})["equal"].get<bool>());
    EXPECT_FALSE(compared("unfilled", {"--ignore-colour"})["equal"].get<bool>())
        << "unfilled is not a colour";
    // The agent left standing on the roof's end.
    EXPECT_TRUE(compared("agent")["equal"].get<bool>());
    const nlohmann::json withAgents = compared("agent", {"--with-agents"});
    ASSERT_FALSE(withAgents["differences"].empty());
    EXPECT_EQ(withAgents["differences"][0]["message"].get<std::string>(),
              "there is an extra agent (arrow) at (0, -30) facing 0°");
}

TEST_F(CompareOptions, SpeaksToALearnerAndDrawsThePicture) {
    gradedDrawing(dir, "reference", {"--", testProgram("house"), "house"});
    gradedDrawing(dir, "pupil", {"--", testProgram("house"), "no-roof-line"});
    const ProcessResult result =
        grade({"compare", dir.file("reference.json"), dir.file("pupil.json")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output.rfind("The drawing differs from the reference:\n"
                                  "- the line from (0, 100) to (50, 150) is missing\n",
                                  0),
              0u)
        << result.output;
    std::ifstream picture(dir.file("pupil-compared.svg"));
    std::string first;
    std::getline(picture, first);
    EXPECT_EQ(first.rfind("<?xml", 0), 0u) << "the overlay beside the learner's drawing";
    const ProcessResult same =
        grade({"compare", dir.file("reference.json"), dir.file("reference.json")});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.output.rfind("The drawing is the same as the reference.", 0), 0u);
}

// Two drawings and what compare says of the second: its status, every message in order and
// the matched share, which is below 1 whenever anything differs.
struct Case {
    std::string name;
    std::vector<nlohmann::json> reference, pupil;  // the items
    std::vector<std::string> messages;             // none: the same
    double matched = 1;
    std::vector<std::string> options = {};
    nlohmann::json pupilAgents = nlohmann::json::array();
    std::string pupilBackground = "#ffffff";
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CompareTable : public ::testing::TestWithParam<Case> {
  protected:
    TempDir dir;

    ProcessResult compared(const nlohmann::json& reference, const nlohmann::json& pupil,
                           const std::vector<std::string>& options = {}) {
        return comparedFiles(dir, reference, pupil, options);
    }
};

TEST_P(CompareTable, SaysWhatDiffers) {
    const Case& c = GetParam();
    nlohmann::json pupil = drawing(c.pupil);
    pupil["agents"] = c.pupilAgents;
    pupil["background"] = c.pupilBackground;
    std::vector<std::string> options = {"--json"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const ProcessResult result = compared(drawing(c.reference), pupil, options);
    const nlohmann::json report = nlohmann::json::parse(result.output, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << result.output;
    EXPECT_EQ(result.status, c.messages.empty() ? 0 : 1) << result.output;
    EXPECT_EQ(report["equal"].get<bool>(), c.messages.empty());
    std::vector<std::string> messages;
    for (const nlohmann::json& difference : report["differences"]) {
        messages.push_back(difference["message"].get<std::string>());
    }
    EXPECT_EQ(messages, c.messages) << report.dump(2);
    EXPECT_DOUBLE_EQ(report["matched"].get<double>(), c.matched) << report.dump(2);
    if (!c.messages.empty()) {
        EXPECT_LT(report["matched"].get<double>(), 1.0) << "a drawing that differs";
    }
}

const Points baseline = {{0, 0}, {100, 0}};
const Points above = {{0, 50}, {100, 50}};
const Points triangle = {{0, 0}, {60, 0}, {0, 60}, {0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Strokes, CompareTable,
    ::testing::Values(
        Case{"line_width",
             {line(baseline)},
             {line(baseline, 5)},
             {"the line from (0, 0) to (100, 0) is 5 px wide, not 1 px"},
             0},
        Case{"line_colour",
             {line(baseline)},
             {line(baseline, 1, "#ff0000")},
             {"the line from (0, 0) to (100, 0) is red, not black"},
             0},
        Case{"outline_width",
             {square(0, 0, 100)},
             {square(0, 0, 100, blue, 3)},
             {"the line from (0, 0) to (100, 0) is 3 px wide, not 1 px",
              "the line from (100, 0) to (100, 100) is 3 px wide, not 1 px",
              "the line from (100, 100) to (0, 100) is 3 px wide, not 1 px",
              "the line from (0, 100) to (0, 0) is 3 px wide, not 1 px"},
             0.5},  // the strokes none, the fill all
        Case{"extra_stroke",
             {line(baseline)},
             {line(baseline), line(above)},
             {"there is an extra line from (0, 50) to (100, 50)"},
             0.5},
        Case{"missing_stroke",
             {line(baseline), line(above)},
             {line(above)},
             {"the line from (0, 0) to (100, 0) is missing"},
             0.5},
        Case{"missing_in_pieces",
             {line({{0, 0}, {50, 0}}), line({{50, 0}, {100, 0}}), line(above)},
             {line(above)},
             {"the line from (0, 0) to (100, 0) is missing"},
             0.5},
        Case{"reversed_and_split",
             {line(baseline), line(above)},
             {line({{100, 50}, {40, 50}}), line({{40, 50}, {0, 50}}), line({{100, 0}, {0, 0}})},
             {},
             1},
        Case{"lines_moved_and_drawn_within_tolerance",
             {line(triangle)},
             {line({{-10, 0}, {51, 0}, {-10, 60}, {-10, 0}})},
             {"the triangle with corners at (0, 0), (60, 0), (0, 60) is 9.6 px too far to the "
              "left"},
             0.146},
        Case{"lines_moved_each_to_the_nearest",
             {line({{0, 0}, {20, 0}}), line({{100, 0}, {120, 0}})},
             {line({{100, 30}, {120, 30}}), line({{0, 30}, {20, 30}})},
             {"the line from (0, 0) to (20, 0) is 30 px too high",
              "the line from (100, 0) to (120, 0) is 30 px too high"},
             0},
        Case{"lines_moved",
             {line(triangle)},
             {line({{-10, 0}, {50, 0}, {-10, 60}, {-10, 0}})},
             {"the triangle with corners at (0, 0), (60, 0), (0, 60) is 10 px too far to the "
              "left"},
             0.144}),  // 51.5 px of the bottom, of 204.9 px asked and 153.4 px extra
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Fills, CompareTable,
    ::testing::Values(
        Case{"moved_up",
             {square(0, 0, 100)},
             {square(0, 5, 100)},
             {"the filled square from (0, 0) to (100, 100) is 5 px too high"},
             0.159},  // the sides, 2 x 96.5 px, of 400 px asked and 207 px extra; no fill
        Case{"moved_down",
             {square(0, 0, 100)},
             {square(0, -5, 100)},
             {"the filled square from (0, 0) to (100, 100) is 5 px too low"},
             0.159},
        Case{"moved_diagonally",
             {square(0, 0, 100)},
             {square(-4, 5, 100)},
             {"the filled square from (0, 0) to (100, 100) is 4 px too far to the left and 5 px "
              "too high"},
             0},
        Case{"moved_each_to_the_nearest",
             {square(0, 0, 20), square(100, 0, 20)},
             {square(105, 0, 20), square(5, 0, 20)},
             {"the filled square from (0, 0) to (20, 20) is 5 px too far to the right",
              "the filled square from (100, 0) to (120, 20) is 5 px too far to the right"},
             0.13},
        Case{"within_tolerance", {square(0, 0, 100)}, {square(1, -1, 100)}, {}, 1},
        Case{"drawn_in_pieces",
             {square(0, 0, 100)},
             {figure(
                 {{50, 0}, {75, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}, {0, 0}, {25, 0}})},
             {},
             1},
        Case{"drawn_over",
             {square(0, 0, 100)},
             {square(0, 0, 100), square(0, 0, 100, "#ff0000")},
             {"the square from (0, 0) to (100, 100) is filled red, not blue"},
             0.5}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    RoundItems, CompareTable,
    ::testing::Values(
        Case{"circle_elsewhere",
             {circle(0, 0, 50)},
             {circle(30, 0, 50)},
             {"the circle at (0, 0) with radius 50 is at (30, 0) instead"},
             0},
        Case{"circle_radius",
             {circle(0, 0, 50)},
             {circle(0, 0, 40)},
             {"the circle at (0, 0) with radius 50 is missing",
              "there is an extra circle at (0, 0) with radius 40"},
             0},
        Case{"circle_filled",
             {circle(0, 0, 50)},
             {circle(0, 0, 50, "#ff0000")},
             {"the circle at (0, 0) with radius 50 is filled red: it should not be filled"},
             0},
        Case{"circle_unfilled",
             {circle(0, 0, 50, blue)},
             {circle(0, 0, 50)},
             {"the circle at (0, 0) with radius 50 is not filled: it should be filled blue"},
             0},
        Case{"circle_fill_colour",
             {circle(0, 0, 50, blue)},
             {circle(0, 0, 50, "#ff0000")},
             {"the circle at (0, 0) with radius 50 is filled red, not blue"},
             0},
        Case{"circle_width",
             {circle(0, 0, 50)},
             {circle(0, 0, 50, "", 4)},
             {"the circle at (0, 0) with radius 50 is 4 px wide, not 1 px"},
             0},
        Case{"dot_elsewhere",
             {dot(10, 10, 8)},
             {dot(40, 10, 8)},
             {"the dot at (10, 10) is at (40, 10) instead"},
             0},
        Case{"dots_moved_each_to_the_nearest",
             {dot(0, 0, 8), dot(100, 0, 8)},
             {dot(105, 0, 8), dot(5, 0, 8)},
             {"the dot at (0, 0) is at (5, 0) instead",
              "the dot at (100, 0) is at (105, 0) instead"},
             0},
        Case{"dot_moved_to_the_nearest_of_two",
             {dot(0, 0, 8)},
             {dot(15, 15, 8), dot(-9, 0, 8)},
             {"the dot at (0, 0) is at (-9, 0) instead", "there is an extra dot at (15, 15)"},
             0},
        Case{"dot_size",
             {dot(10, 10, 8)},
             {dot(10, 10, 20)},
             {"the dot at (10, 10) is missing", "there is an extra dot at (10, 10)"},
             0},
        Case{"dot_colour",
             {dot(10, 10, 8)},
             {dot(10, 10, 8, "#ff0000")},
             {"the dot at (10, 10) is red, not black"},
             0}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Words, CompareTable,
    ::testing::Values(Case{"other_words",
                           {text(0, -30, "Home")},
                           {text(0, -30, "Hom")},
                           {"the text \"Home\" at (0, -30) is missing",
                            "there is an extra text \"Hom\" at (0, -30)"},
                           0},
                      Case{"text_elsewhere",
                           {text(0, -30, "Home")},
                           {text(0, -40, "Home")},
                           {"the text \"Home\" at (0, -30) is at (0, -40) instead"},
                           0},
                      Case{"other_label",
                           {button(0, 0, "Start")},
                           {button(0, 0, "Stop")},
                           {"the button \"Start\" at (0, 0) is missing",
                            "there is an extra button \"Stop\" at (0, 0)"},
                           0}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A circle of radius `r` round (cx, cy) walked in `n` short moves of the same length and turns
// of the same angle, each move a line of its own, from the point at `from` degrees,
// counterclockwise or (with `turn` -1) clockwise; the first `drawn` of them (all when -1).
nlohmann::json movesAround(double cx, double cy, double r, int n, double from = -90, int turn = 1,
                           int drawn = -1, const std::string& colour = black) {
    nlohmann::json moves = nlohmann::json::array();
    const double radians = std::numbers::pi / 180, step = 2 * std::numbers::pi * r / n;
    double x = cx + r * std::cos(from * radians), y = cy + r * std::sin(from * radians);
    double heading = from + (90 + 180.0 / n) * turn;  // along the chord
    auto kept = [](double v) { return std::round(v * 100) / 100; };
    for (int k = 0; k < (drawn < 0 ? n : drawn); ++k) {
        const double nx = x + step * std::cos(heading * radians);
        const double ny = y + step * std::sin(heading * radians);
        moves.push_back(line({{kept(x), kept(y)}, {kept(nx), kept(ny)}}, 1, colour));
        x = nx;
        y = ny;
        heading += 360.0 / n * turn;
    }
    return moves;
}

// The polyline the module leaves for `circle(r, extent)` from (x, y) facing `heading`: a walk of
// d / 2, n - 1 turns of extent / n each followed by a walk of d, a last turn and walk of d / 2.
// The agent's point and heading move on to where the arc ends.
nlohmann::json moduleArc(double r, double extent, double& x, double& y, double& heading) {
    const double q = extent / 360;
    const int n = std::min(18 + (4 * static_cast<int>(std::abs(r * q))) / 15, 40);
    const double phi = extent / n, d = q * r * std::tan(2 * std::numbers::pi / n) * 0.99;
    auto kept = [](double v) { return std::round(v * 100) / 100; };
    Points points = {{kept(x), kept(y)}};
    auto walk = [&](double s) {
        x += s * std::cos(heading * std::numbers::pi / 180);
        y += s * std::sin(heading * std::numbers::pi / 180);
        points.push_back({kept(x), kept(y)});
    };
    walk(d / 2);
    for (int k = 1; k < n; ++k) {
        heading += phi;
        walk(d);
    }
    heading += phi;
    walk(d / 2);
    return line(points);
}

// `circle(150, 180)` twice from (0, -150) facing east: the circle of radius 150 round the origin.
nlohmann::json twoHalfArcs() {
    double x = 0, y = -150, heading = 0;
    const nlohmann::json first = moduleArc(150, 180, x, y, heading);
    return {first, moduleArc(150, 180, x, y, heading)};
}

// The two half arcs drawn with the fill on: one figure through their points, filled.
nlohmann::json filledHalfArcs(const std::string& fill) {
    Points corners;
    for (const nlohmann::json& arc : twoHalfArcs()) {
        for (const nlohmann::json& p : arc["points"]) {
            if (corners.empty() || p.get<std::array<double, 2>>() != corners.back()) {
                corners.push_back(p.get<std::array<double, 2>>());
            }
        }
    }
    corners.pop_back();  // back where it started
    return figure(corners, fill);
}

nlohmann::json quarterArc() {
    double x = 0, y = -50, heading = 0;
    return moduleArc(50, 90, x, y, heading);
}

nlohmann::json arcItem(double x, double y, double radius, double start, double extent) {
    return {{"kind", "arc"},    {"centre", {x, y}}, {"radius", radius},
            {"start", start},   {"extent", extent}, {"style", "arc"},
            {"outline", black}, {"fill", ""},       {"width", 1}};
}

Points hexagon(double radius) {
    Points corners;
    for (int k = 0; k <= 6; ++k) {
        corners.push_back({std::round(radius * std::cos(k * std::numbers::pi / 3) * 100) / 100,
                           std::round(radius * std::sin(k * std::numbers::pi / 3) * 100) / 100});
    }
    return corners;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CompareTable,
    ::testing::Values(
        Case{"circle_as_360_short_moves", {circle(0, 0, 50)}, movesAround(0, 0, 50, 360), {}, 1},
        Case{"circle_as_short_moves_from_elsewhere_clockwise",
             {circle(0, 0, 50)},
             movesAround(0, 0, 50, 45, 30, -1),
             {},
             1},
        Case{"short_moves_as_a_circle", movesAround(0, 0, 50, 360), {circle(0, 0, 50)}, {}, 1},
        Case{"circle_as_two_half_arcs", {circle(0, 0, 150)}, twoHalfArcs(), {}, 1},
        Case{"filled_circle_as_two_filled_half_arcs",
             {circle(0, 0, 150, blue)},
             {filledHalfArcs(blue)},
             {},
             1},
        Case{"two_filled_half_arcs_as_a_filled_circle",
             {filledHalfArcs(blue)},
             {circle(0, 0, 150, blue)},
             {},
             1},
        Case{"filled_circle_as_half_arcs_filled_otherwise",
             {circle(0, 0, 150, blue)},
             {filledHalfArcs("#ff0000")},
             {"the circle at (0, 0) with radius 150 is filled red, not blue"},
             0.5},
        Case{"filled_circle_as_half_arcs_without_a_fill",
             {circle(0, 0, 150, blue)},
             twoHalfArcs(),
             {"the circle at (0, 0) with radius 150 is missing"},
             0},
        Case{"two_half_arcs_as_a_circle", twoHalfArcs(), {circle(0, 0, 150)}, {}, 1},
        Case{"arc_as_an_arc_item", {quarterArc()}, {arcItem(0, 0, 50, -90, 90)}, {}, 1},
        Case{"arc_as_short_moves", {quarterArc()}, movesAround(0, 0, 50, 360, -90, 1, 90), {}, 1},
        Case{"filled_circle_as_a_dot", {dot(0, 0, 10)}, {circle(0, 0, 5, black, 2)}, {}, 1},
        Case{"dot_as_a_filled_circle", {circle(0, 0, 5, black, 2)}, {dot(0, 0, 10)}, {}, 1},
        Case{"filled_circle_as_a_dot_of_another_colour",
             {dot(0, 0, 10)},
             {circle(0, 0, 5, blue, 2, blue)},
             {"the dot at (0, 0) is blue, not black"},
             0},
        Case{"disc_filled_in_another_colour",
             {circle(0, 0, 50, black, 2)},
             {circle(0, 0, 50, "#ff0000", 2)},
             {"the circle at (0, 0) with radius 50 is filled red, not black"},
             0},
        Case{"radius_within_tolerance", {circle(0, 0, 30)}, {circle(0, 0, 31)}, {}, 1},
        Case{"radius_beyond_a_narrow_tolerance",
             {circle(0, 0, 30)},
             {circle(0, 0, 31)},
             {"the circle at (0, 0) with radius 30 is missing",
              "there is an extra circle at (0, 0) with radius 31"},
             0,
             {"--tolerance", "0.5"}},
        Case{"hexagon_is_no_circle",
             {circle(0, 0, 50)},
             {line(hexagon(50))},
             {"there is an extra line from (48.3, 3) to (26.7, "
              "40.3)",
              "there is an extra line from (21.6, 43.3) to "
              "(-21.6, 43.3)",
              "there is an extra line from (-25, 43.3) to "
              "(-25.7, 42.1)",
              "there is an extra line from (-26.6, 40.5) to "
              "(-50, 0)",
              "there is an extra line from (-50, 0) to (-26.6, "
              "-40.5)",
              "there is an extra line from (-25.7, -42.1) to "
              "(-25, -43.3)",
              "there is an extra line from (-21.6, -43.3) to "
              "(21.6, -43.3)",
              "there is an extra line from (26.7, -40.3) to "
              "(48.3, -3)",
              "part of the circle at (0, 0) with radius 50 is "
              "missing"},
             0.055},
        Case{"three_quarters_of_a_circle",
             {circle(0, 0, 50)},
             movesAround(0, 0, 50, 360, -90, 1, 270),
             {"part of the circle at (0, 0) with radius 50 is missing"},
             0.76},
        Case{"circle_traced_in_another_colour",
             {circle(0, 0, 50)},
             movesAround(0, 0, 50, 360, -90, 1, 360, "#ff0000"),
             {"the circle at (0, 0) with radius 50 is red, not black"},
             0},
        Case{"circle_where_half_of_it_is_asked",
             {twoHalfArcs()[0]},
             {circle(0, 0, 150)},
             {"there is an extra part of the circle at (0, 0) "
              "with radius 150"},
             0.501}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The scene of every kind, and one thing of it drawn otherwise: each scores below 1, the less
// the more of the scene it takes (strokes, fills, round items and texts weigh alike).
const nlohmann::json scene = {square(0, 0, 100), line({{0, 100}, {50, 150}}), text(0, -30, "Home"),
                              dot(50, 50, 8), circle(150, 150, 20)};

nlohmann::json sceneWith(std::size_t k, const nlohmann::json& instead) {
    nlohmann::json items = scene;
    if (instead.is_null()) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
        items[k] = instead;
    }
    return items;
}

INSTANTIATE_TEST_SUITE_P(
    WrongKinds, CompareTable,
    ::testing::Values(
        Case{"the_same_scene", scene, scene, {}, 1},
        Case{"a_speck_of_extra",
             {line({{-1000, 0}, {1000, 0}})},
             {line({{-1000, 0}, {1000, 0}}), line({{0, 100}, {0, 100.3}})},
             {"there is an extra line from (0, 100) to (0, 100.3)"},
             0.999},  // 2000 px of 2000.3 px, yet not all
        Case{"fill_colour",
             scene,
             sceneWith(0, square(0, 0, 100, "#ff0000")),
             {"the square from (0, 0) to (100, 100) is filled red, not blue"},
             0.75},
        Case{"text_words",
             scene,
             sceneWith(2, text(0, -30, "Hom")),
             {"the text \"Home\" at (0, -30) is missing",
              "there is an extra text \"Hom\" at (0, -30)"},
             0.75},
        Case{"text_font",
             scene,
             sceneWith(2,
                       [] {
                           nlohmann::json other = text(0, -30, "Home");
                           other["font"]["size"] = 14;
                           return other;
                       }()),
             {"the text \"Home\" at (0, -30) is written in DejaVu Sans 14 bold, not in DejaVu "
              "Sans 12 bold"},
             0.75},
        Case{
            "missing_dot", scene, sceneWith(3, nullptr), {"the dot at (50, 50) is missing"}, 0.875},
        Case{"missing_circle",
             scene,
             sceneWith(4, nullptr),
             {"the circle at (150, 150) with radius 20 is missing"},
             0.875},
        Case{"agent_left_visible",
             scene,
             scene,
             {"there is an extra agent (arrow) at (0, 0) facing 0°"},
             0.8,
             {"--with-agents"},
             {{{"shape", "arrow"},
               {"position", {0, 0}},
               {"heading", 0},
               {"points", {{0, 10}, {10, 0}, {0, -10}}},
               {"outline", black},
               {"fill", ""},
               {"width", 1}}}},
        Case{"background",
             scene,
             scene,
             {"the background is black, not white"},
             0.8,
             {},
             nlohmann::json::array(),
             "#000000"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_F(CompareTable, ShortMovesAreTheCircleOnlyWithinTheTolerance) {
    // Radius 31 for 30: the same at 1.5 px, not at 0.5 px, as a circle of radius 31 is.
    const nlohmann::json moves = drawing(movesAround(0, 0, 31, 360));
    EXPECT_EQ(compared(drawing(nlohmann::json::array({circle(0, 0, 30)})), moves).status, 0);
    const ProcessResult narrow = compared(drawing(nlohmann::json::array({circle(0, 0, 30)})), moves,
                                          {"--tolerance", "0.5", "--json"});
    EXPECT_EQ(narrow.status, 1) << narrow.output;
    const nlohmann::json report = nlohmann::json::parse(narrow.output);
    EXPECT_EQ(report["differences"].back()["message"],
              "the circle at (0, 0) with radius 30 is missing");
    EXPECT_EQ(report["matched"].get<double>(), 0);
}

TEST_F(CompareTable, ThePictureMarksWhereInPoolCoordinates) {
    // Pool (x, y) is at (x + 200, 44 + 200 - y) in the picture: y up, under the legend. What
    // is extra is drawn dashed, narrower than what is missing.
    const ProcessResult result =
        compared(drawing({line(baseline), line(above), circle(50, -50, 20)}),
                 drawing({line(baseline), line({{0, -100}, {100, -100}})}));
    ASSERT_EQ(result.status, 1) << result.output;
    std::ifstream in(dir.file("pupil-compared.svg"));
    const std::string picture{std::istreambuf_iterator<char>(in), {}};
    for (
        const char* shape : {
            R"(<polyline points="200,244 300,244" fill="none" stroke="#b4b4b4" stroke-width="1")",
            R"(<line x1="200" y1="194" x2="300" y2="194" stroke="#1565c0" stroke-width="6")",
            R"(<ellipse cx="250" cy="294" rx="20" ry="20" fill="none" stroke="#1565c0")",
            R"(<line x1="200" y1="344" x2="300" y2="344" stroke="#d32f2f" stroke-width="2" stroke-dasharray="4 3")",
        }) {
        EXPECT_NE(picture.find(shape), std::string::npos) << shape << "\n" << picture;
    }
}

TEST_F(CompareOptions, AFileThatIsNoDrawingIsRefused) {
    std::ofstream(dir.file("note.json")) << "{\"format\": 2}";
    const ProcessResult result = grade({"compare", dir.file("note.json"), dir.file("note.json")});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("is no saved drawing"), std::string::npos) << result.output;
    // A whole drawing of another format is refused for its format.
    nlohmann::json later = drawing({line(baseline)});
    later["format"] = 2;
    std::ofstream(dir.file("later.json")) << later.dump();
    const ProcessResult whole = grade({"compare", dir.file("later.json"), dir.file("later.json")});
    EXPECT_EQ(whole.status, 2);
    EXPECT_NE(whole.output.find("later.json is no saved drawing: a drawing of format 2, not 1"),
              std::string::npos)
        << whole.output;
}

}  // namespace
}  // namespace zib::grade::testing
