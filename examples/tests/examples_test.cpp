#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "example_run.hpp"
#include "tk_test_support.hpp"
#include "zib/agent.hpp"
#include "zib/color.hpp"

// The examples' main() functions, compiled under these names for the tests.
int example_spiral_main();
int example_star_main();
int example_clock_main();
int example_steer_main();
int example_mouse_main();
int example_rosette_main();
int example_tree_main();

namespace zib::examples {
namespace {

// Ways to look at the example's canvas by its widget path.
std::vector<long long> itemsOfType(Running& r, const std::string& type) {
    std::vector<long long> found;
    for (const tk::Obj& item : r.app.call({r.canvas, "find", "all"}).elements()) {
        if (r.app.call({r.canvas, "type", item}).str() == type) {
            found.push_back(item.toInt());
        }
    }
    return found;
}

std::vector<double> coords(Running& r, long long item) {
    std::vector<double> values;
    for (const tk::Obj& value : r.app.call({r.canvas, "coords", item}).elements()) {
        values.push_back(value.toDouble());
    }
    return values;
}

std::string option(Running& r, long long item, const char* name) {
    return r.app.call({r.canvas, "itemcget", item, name}).str();
}

// Canvas coordinates are fractions: equal where they differ only in the last bits.
void expectPoints(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k], expected[k], 1e-6) << "coordinate " << k;
    }
}

std::string rgb(const std::string& color) { return Color::toRGBstr(ColorValue(color)); }

// The pool's origin on the canvas: the background image, item 1, is centred on it.
std::pair<double, double> origin(Running& r) {
    const std::vector<double> centre = coords(r, 1);
    return {centre.at(0), centre.at(1)};
}

TEST(Examples, SpiralDrawsItsSidesInTheRainbowColoursInTurn) {
    const auto check = [](Running& r) {
        const std::vector<long long> lines = itemsOfType(r, "line");
        ASSERT_GE(lines.size(), 12u);
        const char* rainbow[] = {"red", "orange", "yellow", "green", "blue", "purple"};
        // Counted back from the last of the 60 sides, side 59.
        for (std::size_t back = 0; back < 12; ++back) {
            EXPECT_EQ(rgb(option(r, lines[lines.size() - 1 - back], "-fill")),
                      rgb(rainbow[(59 - back) % 6]))
                << "side " << 59 - back;
        }
    };
    EXPECT_EQ(runExample(example_spiral_main, check), 0);
}

TEST(Examples, StarIsOneGoldPolygonOfTenCornersFilledInTheMiddle) {
    const auto check = [](Running& r) {
        std::vector<long long> stars;
        for (long long polygon : itemsOfType(r, "polygon")) {
            if (coords(r, polygon).size() == 20) {
                stars.push_back(polygon);
            }
        }
        ASSERT_EQ(stars.size(), 1u);
        EXPECT_EQ(rgb(option(r, stars[0], "-fill")), Color::toRGBstr({1.0, 0.84, 0.0}));
        EXPECT_TRUE(itemsOfType(r, "line").empty()) << "the ten lines became the polygon";
        const auto [x, y] = origin(r);
        const testing::Pixel middle =
            testing::pixelAt(r.app, r.canvas, static_cast<int>(x), static_cast<int>(y));
        EXPECT_EQ(middle, (testing::Pixel{255, 214, 0})) << "a person sees gold in the middle";
    };
    EXPECT_EQ(runExample(example_star_main, check), 0);
}

TEST(Examples, ClockStampsTwelveHourMarksAndWritesTheTime) {
    const auto check = [](Running& r) {
        int marks = 0;
        for (long long polygon : itemsOfType(r, "polygon")) {
            marks += rgb(option(r, polygon, "-fill")) == rgb("steelblue");
        }
        EXPECT_EQ(marks, 12);
        const std::vector<long long> texts = itemsOfType(r, "text");
        ASSERT_EQ(texts.size(), 1u) << "each tick replaces the time";
        const std::string time = option(r, texts[0], "-text");
        EXPECT_TRUE(std::regex_match(time, std::regex("\\d\\d:\\d\\d:\\d\\d"))) << time;
        EXPECT_EQ(itemsOfType(r, "line").size(), 1u) << "one hand";
    };
    EXPECT_EQ(runExample(example_clock_main, check), 0);
}

TEST(Examples, SteerDrawsWithUpAndOnlyJumpsOnceTheSpaceBarLiftedThePen) {
    const auto check = [](Running& r) {
        r.app.call({"focus", "-force", r.canvas});
        for (const char* key : {"<KeyPress-Up>", "<KeyPress-Left>", "<KeyPress-Up>",
                                "<KeyPress-space>", "<KeyPress-Up>"}) {
            r.app.call({"event", "generate", r.canvas, key});
            r.app.update();
        }
        const std::vector<long long> lines = itemsOfType(r, "line");
        ASSERT_EQ(lines.size(), 2u) << "the third step was a jump";
        const auto [x, y] = origin(r);
        const double turned = 15 * Zib::PI180;
        expectPoints(coords(r, lines[0]), {x, y, x + 20, y});  // Up: 20 px east
        // Left turned 15 degrees counter-clockwise: up on the screen.
        expectPoints(coords(r, lines[1]),
                     {x + 20, y, x + 20 + 20 * std::cos(turned), y - 20 * std::sin(turned)});
    };
    EXPECT_EQ(runExample(example_steer_main, check), 0);
}

TEST(Examples, MouseDrawsALineToEachLeftClickAndJumpsOnARightClick) {
    const auto check = [](Running& r) {
        const auto click = [&](const char* button, int x, int y) {
            r.app.call({"event", "generate", r.canvas, button, "-x", x, "-y", y});
            r.app.update();
        };
        click("<Button-1>", 300, 100);
        click("<Button-3>", 50, 50);
        click("<Button-1>", 100, 300);
        const std::vector<long long> lines = itemsOfType(r, "line");
        ASSERT_EQ(lines.size(), 2u);
        const auto [x, y] = origin(r);
        expectPoints(coords(r, lines[0]), {x, y, 300, 100});
        // The right click moved the pen without a line.
        expectPoints(coords(r, lines[1]), {50, 50, 100, 300});
        EXPECT_EQ(rgb(option(r, lines[1], "-fill")), rgb("crimson"));
    };
    EXPECT_EQ(runExample(example_mouse_main, check), 0);
}

TEST(Examples, RosetteSavesItsDrawingInAllThreeForms) {
    testing::TempDir dir;
    const std::filesystem::path workingDir = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto check = [&](Running& r) {
        EXPECT_EQ(itemsOfType(r, "oval").size(), 12u);
        // The PNG holds the window's pixels inside its highlight ring, whose width is the
        // platform's (1 px on X11, 2 px on Windows).
        const testing::Picture png = testing::readPicture(r.app, dir.file("rosette.png"));
        ASSERT_EQ(png.width, 400);
        ASSERT_EQ(png.height, 400);
        const int ring =
            static_cast<int>(r.app.call({"winfo", "width", r.canvas}).toInt() - png.width) / 2;
        for (const auto& [x, y] : {std::pair{200, 120}, {120, 200}, {280, 200}, {5, 5}}) {
            EXPECT_EQ(png.at(x, y), testing::pixelAt(r.app, r.canvas, x + ring, y + ring))
                << x << ", " << y;
        }
        std::ifstream svgFile(dir.file("rosette.svg"));
        const std::string svg{std::istreambuf_iterator<char>(svgFile), {}};
        EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
        std::size_t circles = 0;
        for (std::size_t at = svg.find("<ellipse"); at != std::string::npos;
             at = svg.find("<ellipse", at + 1)) {
            ++circles;
        }
        EXPECT_EQ(circles, 12u);
        EXPECT_NE(svg.find(">twelve circles</text>"), std::string::npos);
        std::ifstream epsFile(dir.file("rosette.eps"));
        const std::string eps{std::istreambuf_iterator<char>(epsFile), {}};
        EXPECT_NE(eps.find("%%BoundingBox: 0 0 400 400\n"), std::string::npos);
    };
    EXPECT_EQ(runExample(example_rosette_main, check), 0);
    std::filesystem::current_path(workingDir);
}

TEST(Examples, TreeShowsItsTwoThousandBranchesAtOnce) {
    const auto check = [](Running& r) {
        const std::vector<long long> lines = itemsOfType(r, "line");
        ASSERT_EQ(lines.size(), 2047u) << "one line per branch, none of the steps";
        std::size_t leaves = 0;
        for (long long line : lines) {
            leaves += rgb(option(r, line, "-fill")) == rgb("forestgreen");
        }
        EXPECT_EQ(leaves, 1024u + 512u) << "the two last levels are green";
        // The trunk stands in the middle, from 230 px below the origin 110 px upwards, and the
        // pen's arrow lies on top of it all, back at its foot.
        const auto [x, y] = origin(r);
        EXPECT_EQ(testing::pixelAt(r.app, r.canvas, static_cast<int>(x), static_cast<int>(y + 175)),
                  (testing::Pixel{0xa0, 0x52, 0x2d}));
        const std::vector<tk::Obj> all = r.app.call({r.canvas, "find", "all"}).elements();
        EXPECT_EQ(r.app.call({r.canvas, "type", all.back()}).str(), "polygon");
    };
    EXPECT_EQ(runExample(example_tree_main, check), 0);
}

}  // namespace
}  // namespace zib::examples
