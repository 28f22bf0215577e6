// What the saved pictures say in numbers, checked exactly where the picture tests' tolerance
// would hide a fault: the size of a text in the SVG (pixels) and in the EPS (whole pixels,
// rounded), and where the SVG puts a line one pixel wide.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

namespace zib::testing {
namespace {

std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every value of the attribute in the document, in order.
std::vector<std::string> attributes(const std::string& svg, const std::string& name) {
    std::vector<std::string> values;
    const std::string key = " " + name + "=\"";
    for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        values.push_back(svg.substr(start, svg.find('"', start) - start));
    }
    return values;
}

// A number as the SVG writes it: at most two decimals, no trailing zeros.
std::string svgNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string shown = text;
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') {
        shown.pop_back();
    }
    return shown;
}

class SavedNumbers : public PoolFixture {
  protected:
    TempDir dir;

    // The pixels of a font size as the toolkit counts it: points when positive.
    double pixels(int size) {
        return size < 0 ? -size
                        : pool.app()
                              ->call({"winfo", "fpixels", pool.path(), std::to_string(size) + "p"})
                              .toDouble();
    }
};

// Texts in a point size whose pixels have a fraction of a half or more (rounded and cut give
// different sizes), in the agents' own 12 points and in a size asked for in pixels: the SVG
// gives each the size in pixels that the window shows it at, the EPS the nearest whole number of
// them.
TEST_F(SavedNumbers, TextSizesArePixelsInTheSvgAndRoundedInTheEps) {
    int fractional = 7;
    while (pixels(fractional) - std::floor(pixels(fractional)) < 0.55 && fractional < 40) {
        ++fractional;
    }
    ASSERT_LT(fractional, 40) << "no point size between 7 and 40 gives a fraction of a pixel";
    Zib pen(pool, false);
    pen.setanimate(false);
    std::vector<std::string> svgSizes;
    std::vector<std::string> epsSizes;
    int y = 100;
    for (const int size : {12, fractional, -23}) {
        pen.setfont("DejaVu Sans", size, "bold");
        pen.jumpto(-150, y);
        pen.write("Size");
        y -= 60;
        // The size the text is shown at: the toolkit's, in points (-23 pixels become 17 points
        // on a screen of 100 dots an inch).
        const double shown = pixels(pen.getfont().size);
        svgSizes.push_back(svgNumber(shown));
        epsSizes.push_back(std::to_string(std::lround(shown)));
    }
    pool.save(dir.file("texts.svg"));
    pool.save(dir.file("texts.eps"));

    EXPECT_EQ(attributes(contentOf(dir.file("texts.svg")), "font-size"), svgSizes);
    const std::string eps = contentOf(dir.file("texts.eps"));
    std::vector<std::string> scaled;
    const std::string key = " scalefont";
    for (std::size_t at = eps.find(key); at != std::string::npos; at = eps.find(key, at + 1)) {
        const std::size_t start = eps.rfind(' ', at - 1) + 1;
        scaled.push_back(eps.substr(start, at - start));
    }
    EXPECT_EQ(scaled, epsSizes) << "fraction of a pixel in " << fractional
                                << " points: " << pixels(fractional);
}

// A line one pixel wide lies on the pixels the window lights: Tk's pixel (x, y) is centred on the
// point (x, y), an SVG pixel on (x + 0.5, y + 0.5). Where the window's picture has the pool's
// origin is read from its pixels: the one row that the horizontal line lights, the one column
// of the upright line.
TEST_F(SavedNumbers, AOnePixelLineLiesOnThePixelsTheWindowShows) {
    Zib pen(pool, false);
    pen.setanimate(false);
    pen.setwidth(1);
    pen.jumpto(-50, 20);
    pen.moveto(60, 20);
    pen.jumpto(-120, -30);
    pen.moveto(-120, 70);
    pool.save(dir.file("lines.png"));
    pool.save(dir.file("lines.svg"));

    tk::App& app = *pool.app();
    const std::string photo =
        app.call({"image", "create", "photo", "-file", dir.file("lines.png")}).str();
    const auto dark = [&](int x, int y) {
        const std::vector<tk::Obj> rgb = app.call({photo, "get", x, y}).elements();
        return rgb.at(0).toInt() + rgb.at(1).toInt() + rgb.at(2).toInt() < 3 * 128;
    };
    std::vector<int> rows;     // lit in the middle of the horizontal line
    std::vector<int> columns;  // lit in the middle of the upright one
    for (int k = 0; k < 300; ++k) {
        if (dark(205, k)) {
            rows.push_back(k);
        }
        if (dark(k, 125)) {
            columns.push_back(k);
        }
    }
    app.call({"image", "delete", photo});
    ASSERT_EQ(rows.size(), 1u) << "the horizontal line is one pixel high";
    ASSERT_EQ(columns.size(), 1u) << "the upright line is one pixel wide";
    // The picture's pixel of the pool point (x, y) is (ox + x, oy - y).
    const int ox = columns[0] + 120;
    const int oy = rows[0] + 20;
    const auto at = [&](int x, int y) {
        return svgNumber(ox + x + 0.5) + "," + svgNumber(oy - y + 0.5);
    };
    EXPECT_EQ(attributes(contentOf(dir.file("lines.svg")), "points"),
              (std::vector<std::string>{at(-50, 20) + " " + at(60, 20),
                                        at(-120, -30) + " " + at(-120, 70)}));
}

}  // namespace
}  // namespace zib::testing
