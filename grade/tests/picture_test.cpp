#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "grading.hpp"
#include "saved_items.hpp"

// The picture of a comparison as a person sees it: its elements where they must be (texts as
// their words in their place and font, fills in their colours, extra strokes above missing
// ones), well-formed whatever the drawings hold, and rendered, the pixels where what shows
// matters: a star drawn as five crossing lines has its middle empty, as the window shows it, and
// an extra stroke lying exactly on a missing one leaves both in sight.
namespace zib::grade::testing {
namespace {

namespace picture_colours {
const zib::testing::Pixel white{255, 255, 255};
}

bool near(const zib::testing::Pixel& a, const zib::testing::Pixel& b, int within = 40) {
    for (int k = 0; k < 3; ++k) {
        if (std::abs(static_cast<int>(a[k]) - static_cast<int>(b[k])) > within) {
            return false;
        }
    }
    return true;
}

class ComparePicture : public ::testing::Test {
  protected:
    TempDir dir;

    // The picture of the two drawings compared, as text; it has passed xmllint.
    std::string pictureOf(const nlohmann::json& reference, const nlohmann::json& pupil,
                          const std::vector<std::string>& options = {}) {
        const ProcessResult result =
            comparedFiles(dir, drawing(reference), drawing(pupil), options);
        EXPECT_EQ(result.status, 1) << result.output;
        const std::string svg = dir.file("pupil-compared.svg");
        const ProcessResult checked =
            zib::testing::runProgram({"/usr/bin/xmllint", "--noout", svg}, dir);
        EXPECT_EQ(checked.status, 0) << checked.output;
        std::ifstream in(svg);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The picture rendered as a viewer shows it.
    zib::testing::Picture rendered() {
        const std::string png = dir.file("picture.png");
        const ProcessResult done = zib::testing::runProgram(
            {"/usr/bin/rsvg-convert", "-o", png, dir.file("pupil-compared.svg")}, dir);
        EXPECT_EQ(done.status, 0) << done.output;
        return zib::testing::readPicture(*tk::App::current(), png);
    }
};

// Pool (x, y) is at (x + 200, 44 + 200 - y) in the picture: y up, under the legend.
int px(double x) { return static_cast<int>(std::lround(x + 200)); }
int py(double y) { return static_cast<int>(std::lround(244 - y)); }

TEST_F(ComparePicture, ShowsTextsAsWordsAndFillsInTheirColours) {
    nlohmann::json theirs = text(0, -30, "Hom <&>");
    theirs["colour"] = "#008000";
    theirs["font"] = {{"family", "Odd'Family&\"Co"}, {"size", -20}, {"style", "bolditalic"}};
    const std::string svg = pictureOf({square(-150, 50, 100), text(0, -30, "Home")},
                                      {square(-150, 50, 100, "#ff0000"), theirs});
    for (
        const char* element : {
            // The reference's fill in light grey, the pupil's over it in its colour.
            R"(<polygon points="50,194 150,194 150,94 50,94" fill="#e6e6e6" fill-rule="evenodd" stroke="none"/>)",
            R"(<polygon points="50,194 150,194 150,94 50,94" fill="#ff0000" fill-rule="evenodd" fill-opacity="0.6" stroke="none"/>)",
            // 12 points are 16 px; the foot of a south-west anchored text at its point.
            R"(<text x="200" y="270.16" font-family="'DejaVu Sans', sans-serif" font-size="16" font-weight="bold" fill="#909090">Home</text>)",
            R"(<text x="200" y="269.2" font-family="'Odd\'Family&amp;&quot;Co', sans-serif" font-size="20" font-weight="bold" font-style="italic" fill="#008000">Hom &lt;&amp;&gt;</text>)",
            // The missing text framed in blue, the extra one in red, dashed.
            R"(<rect x="197" y="251.8" width="50.8" height="25.2" fill="none" stroke="#1565c0" stroke-width="6"/>)",
            R"(<rect x="197" y="247" width="104" height="30" fill="none" stroke="#d32f2f" stroke-width="2" stroke-dasharray="4 3"/>)",
        }) {
        EXPECT_NE(svg.find(element), std::string::npos) << element << "\n" << svg;
    }
    // Words first, then what is missing, then what is extra: nothing covers what is extra.
    const std::size_t drawn = svg.find("</g>");  // after the legend
    EXPECT_LT(svg.find(">Hom &lt;"), svg.find("stroke=\"#1565c0\" stroke-width=\"6\"/>", drawn));
    EXPECT_LT(svg.rfind("stroke=\"#1565c0\""), svg.find("stroke=\"#d32f2f\" stroke-width", drawn));
    for (const char* meaning : {">as asked<", ">missing or drawn otherwise<", ">extra<",
                                ">in colour: the pupil's fills and texts<"}) {
        EXPECT_NE(svg.find(meaning), std::string::npos) << "the legend says " << meaning;
    }
}

// A text that is missing is framed by its own box where another text stands at the same point
// after it: the shorter "Hi" (two characters), not the longer one drawn over it.
TEST_F(ComparePicture, FramesTheTextThatIsMissingWhereTwoStandAtOnePoint) {
    const std::string svg = pictureOf({text(0, -30, "Hi"), text(0, -30, "Hello there")},
                                      nlohmann::json::array({text(0, -30, "Hello there")}));
    const char* frame =
        R"(<rect x="197" y="251.8" width="28.4" height="25.2" fill="none" stroke="#1565c0" stroke-width="6"/>)";
    EXPECT_NE(svg.find(frame), std::string::npos) << svg;
}

// Numbers to a hundredth, without trailing zeros, and a place a few thousandths left of the
// picture's edge at 0, not "-0".
TEST_F(ComparePicture, WritesNumbersToAHundredth) {
    const std::string svg = pictureOf(
        nlohmann::json::array(), nlohmann::json::array({line({{-200.004, 100}, {-149.5, 100}})}));
    const char* mark = R"(<line x1="0" y1="144" x2="50.5" y2="144" stroke="#d32f2f")";
    EXPECT_NE(svg.find(mark), std::string::npos) << svg;
}

TEST_F(ComparePicture, FillsByTheEvenOddRuleAsTheWindowDoes) {
    // A star of five lines crossing, filled: the window leaves the pentagon in its middle empty.
    Points star;
    for (int k = 0; k < 5; ++k) {
        const double a = (90 + 144 * k) * std::numbers::pi / 180;
        star.push_back({120 * std::cos(a), 120 * std::sin(a)});
    }
    pictureOf(nlohmann::json::array({figure(star, "#ffd700")}),
              nlohmann::json::array({figure(star, "#ff0000")}));
    const zib::testing::Picture picture = rendered();
    ASSERT_EQ(picture.height, 444);
    EXPECT_TRUE(near(picture.at(px(0), py(0)), picture_colours::white))
        << "the middle, where the sides cross";
    EXPECT_TRUE(near(picture.at(px(0), py(90)), {255, 102, 102}))
        << "a point of the star, in the pupil's red over the reference's grey";
}

TEST_F(ComparePicture, AnArcShowsOnlyItsPartOfTheEllipse) {
    // A quarter pie slice, to the upper right of the centre: nothing of it in the other quarters.
    const auto slice = [](const std::string& fill) {
        return nlohmann::json{{"kind", "arc"},    {"centre", {0, 0}}, {"radius", 100},
                              {"start", 0},       {"extent", 90},     {"style", "pieslice"},
                              {"outline", black}, {"fill", fill},     {"width", 1}};
    };
    pictureOf(nlohmann::json::array({slice("#ffd700")}), nlohmann::json::array({slice("#ff0000")}));
    const zib::testing::Picture picture = rendered();
    EXPECT_TRUE(near(picture.at(px(40), py(40)), {255, 102, 102}))
        << "inside the slice, in the pupil's red over the reference's grey";
    for (const auto& [x, y] : {std::pair{-40, 40}, {-40, -40}, {40, -40}}) {
        EXPECT_TRUE(near(picture.at(px(x), py(y)), picture_colours::white)) << x << ", " << y;
    }
}

TEST_F(ComparePicture, AnExtraStrokeOnAMissingOneLeavesBothInSight) {
    // A circle traced by short moves lies on the circle it should be, and with no tolerance is
    // not that circle: both stay visible.
    Points traced;
    for (int degree = 0; degree <= 360; degree += 3) {
        const double a = degree * std::numbers::pi / 180;
        traced.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    pictureOf(nlohmann::json::array({circle(0, 0, 100)}), nlohmann::json::array({line(traced)}),
              {"--tolerance", "0"});
    const zib::testing::Picture picture = rendered();
    const zib::testing::Pixel missing{0x15, 0x65, 0xc0}, extra{0xd3, 0x2f, 0x2f};
    int red = 0, blueOnIt = 0, blueBeside = 0;
    for (int degree = 0; degree < 360; ++degree) {
        const double a = (degree + 0.5) * std::numbers::pi / 180;
        const auto at = [&](double r) {
            return picture.at(px(r * std::cos(a)), py(r * std::sin(a)));
        };
        red += near(at(100), extra) ? 1 : 0;
        blueOnIt += near(at(100), missing) ? 1 : 0;
        // Beyond the red's reach, within the blue's, on either side of the circle.
        bool outside = false, inside = false;
        for (double d = 1.5; d <= 3; d += 0.25) {
            outside = outside || near(at(100 + d), missing);
            inside = inside || near(at(100 - d), missing);
        }
        blueBeside += outside && inside ? 1 : 0;
    }
    EXPECT_GT(red, 120) << "the extra dashes over the missing circle";
    EXPECT_GT(blueOnIt, 40) << "the missing circle between the dashes";
    EXPECT_GT(blueBeside, 300) << "and on both sides of them";
}

}  // namespace
}  // namespace zib::grade::testing
