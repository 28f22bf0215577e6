#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "grading.hpp"
#include "readme_blocks.hpp"
#include "saved_items.hpp"

// What a pupil reads of a comparison with many differences: at most ten lines, a figure's
// differences together (its circle or fill first), the rest of a figure counted in one line and
// the rest of the drawing in a last one; the --json report keeps every difference.
namespace zib::grade::testing {
namespace {

class MessageLines : public ::testing::Test {
  protected:
    TempDir dir;

    ProcessResult compared(const nlohmann::json& reference, const nlohmann::json& pupil,
                           const std::vector<std::string>& options = {}) {
        return comparedFiles(dir, drawing(reference), drawing(pupil), options);
    }
};

// A circle traced by 120 short moves where the reference has `circle()`, compared with no
// tolerance (so that the moves, a few hundredths of a pixel inside it, are not the circle), and
// twenty dots left out: 141 differences.
TEST_F(MessageLines, ManyDifferencesAreCountedAfterTenLines) {
    Points traced;
    for (int degree = 0; degree <= 360; degree += 3) {
        const double a = degree * std::numbers::pi / 180;
        traced.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    nlohmann::json reference = nlohmann::json::array({circle(0, 0, 100)});
    for (int k = 0; k < 20; ++k) {
        reference.push_back(dot(-190 + 19 * k, -180, 6));
    }
    const ProcessResult result =
        compared(reference, nlohmann::json::array({line(traced)}), {"--tolerance", "0"});
    EXPECT_EQ(result.status, 1);
    // As the README shows it, the picture's name aside.
    std::ifstream in(std::string(ZIB_SOURCE_DIR) + "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), {}};
    const std::vector<std::string> block = zib::testing::readmeBlock(readme, "compare-ten-lines");
    ASSERT_FALSE(block.empty());
    std::string shown;
    for (std::size_t i = 1; i < block.size(); ++i) {
        shown += block[i] + "\n";
    }
    const std::string name = "dots-compared.svg";
    shown.replace(shown.find(name), name.size(), dir.file("pupil-compared.svg"));
    EXPECT_EQ(result.output, shown);
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 12)
        << "ten lines between the first and the last";

    const ProcessResult json =
        compared(reference, nlohmann::json::array({line(traced)}), {"--json", "--tolerance", "0"});
    const nlohmann::json report = nlohmann::json::parse(json.output, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << json.output;
    EXPECT_EQ(report["differences"].size(), 141u) << "every difference is data";
    ASSERT_EQ(report["messages"].size(), 10u);
    EXPECT_EQ(report["messages"][4], "and 117 more short lines along the circle");
    EXPECT_EQ(report["counted"], 117 + 16);
}

TEST_F(MessageLines, AFiguresDifferencesComeTogether) {
    // Two squares of lines apart; the left one lacks two sides and has a stray line at a
    // corner, the right one lacks a side. The comparison finds what is missing first.
    const Points left = {{-150, 0}, {-100, 0}, {-100, 50}, {-150, 50}, {-150, 0}};
    const Points right = {{100, 0}, {150, 0}, {150, 50}, {100, 50}, {100, 0}};
    const ProcessResult result =
        compared({line(left), line(right)},
                 {line({{-100, 0}, {-100, 50}}), line({{-150, 50}, {-150, 0}, {-180, -30}}),
                  line({{100, 0}, {150, 0}, {150, 50}, {100, 50}})});
    EXPECT_EQ(result.output.substr(0, result.output.find("The picture")),
              "The drawing differs from the reference:\n"
              "- the line from (-150, 0) to (-100, 0) is missing\n"
              "- the line from (-100, 50) to (-150, 50) is missing\n"
              "- there is an extra line from (-150, 0) to (-180, -30)\n"
              "- the line from (100, 50) to (100, 0) is missing\n");
}

// A line with an end on a circle that differs is of its figure, whatever the circle's size and
// wherever round it the line ends, and one that lies within the circle but ends on no part of it
// is not: the report has the lines first, but the circle's missing message comes right before
// the line on its ring, after the line in the middle. A circle of a million pixels is looked for
// by its ring, not its disc (of a billion cells of the grid).
TEST_F(MessageLines, ALineEndingOnACircleOfAnySizeComesWithIt) {
    struct Case {
        const char* name;
        double radius;
    };
    const Case cases[] = {{"middling", 900}, {"million", 1e6}, {"farthest", 9e8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line in the middle, then 24 short ones outwards from all round the ring.
        nlohmann::json lines = nlohmann::json::array({line({{0, 0}, {2, 3}})});
        for (int k = 0; k < 24; ++k) {
            const double angle = 0.1 + k * std::numbers::pi / 12;
            auto at = [&](double distance) {
                return std::array<double, 2>{std::round(distance * std::cos(angle) * 100) / 100,
                                             std::round(distance * std::sin(angle) * 100) / 100};
            };
            lines.push_back(line({at(c.radius), at(c.radius + 4)}));
        }
        const ProcessResult result =
            compared(nlohmann::json::array({circle(0, 0, c.radius)}), lines, {"--json"});
        const nlohmann::json report = nlohmann::json::parse(result.output, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << result.output;
        std::ostringstream radius;
        radius << std::fixed << std::setprecision(0) << c.radius;
        ASSERT_EQ(report["messages"].size(), 6u) << report["messages"];
        EXPECT_EQ(report["messages"][0], "there is an extra line from (0, 0) to (2, 3)");
        EXPECT_EQ(report["messages"][1],
                  "the circle at (0, 0) with radius " + radius.str() + " is missing");
        EXPECT_EQ(report["messages"][5], "and 21 more short lines along the circle");
    }
}

}  // namespace
}  // namespace zib::grade::testing
