#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "save_drawings.hpp"
#include "tk_test_support.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"

// The renderers that check the SVG and PostScript files are Debian programs (librsvg2-bin,
// ghostscript, libxml2-utils): the Windows build, run under Wine, has none of them, so there
// these tests check the PNG form alone.
#ifdef _WIN32
constexpr bool renderersAtHand = false;
#else
constexpr bool renderersAtHand = true;
#endif

namespace zib::testing {
namespace {

std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command line made of the test's own temporary paths; its exit status, with everything
// it printed in `output`.
int run(const std::string& commandLine, const TempDir& dir, std::string& output) {
    const std::string log = dir.file("command.log");
    const int status = std::system((commandLine + " >'" + log + "' 2>&1").c_str());
    output = contentOf(log);
    return status;
}

// The SVG text without its embedded images, whose data could look like anything.
std::string withoutImages(const std::string& svg) {
    const std::size_t start = svg.find("<defs>");
    const std::size_t end = svg.find("</defs>");
    return start == std::string::npos || end == std::string::npos
               ? svg
               : svg.substr(0, start) + svg.substr(end);
}

// Renders an EPS file with Ghostscript at one pixel a point into a PNG file; its exit status,
// with what it printed in `output`.
int renderEps(const std::string& eps, const std::string& png, const TempDir& dir,
              std::string& output, const std::string& options = "-q") {
    return run("gs " + options + " -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m " +
                   "-sOutputFile='" + png + "' '" + eps + "'",
               dir, output);
}

// Where the picture of a pool starts in the canvas widget's own pixels: inside the ring.
int shownInset(Pool& pool, const Picture& shown) {
    return static_cast<int>(pool.app()->call({"winfo", "width", pool.path()}).toInt() -
                            shown.width) /
           2;
}

struct Box {
    int x0, y0, x1, y1;
};

// Boxes of the pool's texts, and of its push buttons when `withButtons`, in the picture's
// pixels, in the canvas's order of items.
std::vector<Box> textBoxes(Pool& pool, int inset, bool withButtons = true) {
    std::vector<Box> boxes;
    for (const tk::Obj& item : pool.canvas({"find", "all"}).elements()) {
        const std::string type = pool.canvas({"type", item}).str();
        if (type != "text" && !(withButtons && type == "window")) {
            continue;
        }
        const std::vector<tk::Obj> box = pool.canvas({"bbox", item}).elements();
        if (box.size() == 4) {
            boxes.push_back({static_cast<int>(box[0].toInt()) - inset,
                             static_cast<int>(box[1].toInt()) - inset,
                             static_cast<int>(box[2].toInt()) - inset,
                             static_cast<int>(box[3].toInt()) - inset});
        }
    }
    return boxes;
}

// Where two renderings of one drawing may differ: within two pixels of a colour edge of the
// window's picture (anti-aliasing) or of a text.
std::vector<bool> toleratedPixels(const Picture& shown, const std::vector<Box>& texts) {
    const int w = shown.width, h = shown.height;
    std::vector<bool> edge(static_cast<std::size_t>(w * h), false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool differsRight = x + 1 < w && shown.at(x, y) != shown.at(x + 1, y);
            const bool differsBelow = y + 1 < h && shown.at(x, y) != shown.at(x, y + 1);
            if (differsRight || differsBelow) {
                edge[static_cast<std::size_t>(y * w + x)] = true;
                if (differsRight) {
                    edge[static_cast<std::size_t>(y * w + x + 1)] = true;
                }
                if (differsBelow) {
                    edge[static_cast<std::size_t>((y + 1) * w + x)] = true;
                }
            }
        }
    }
    std::vector<bool> tolerated(edge.size(), false);
    auto mark = [&](int x0, int y0, int x1, int y1) {
        for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y) {
            for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) {
                tolerated[static_cast<std::size_t>(y * w + x)] = true;
            }
        }
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (edge[static_cast<std::size_t>(y * w + x)]) {
                mark(x - 2, y - 2, x + 2, y + 2);
            }
        }
    }
    for (const Box& box : texts) {
        mark(box.x0 - 2, box.y0 - 2, box.x1 + 2, box.y1 + 2);
    }
    return tolerated;
}

std::string describe(const Pixel& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
           ")";
}

// Every pixel of `picture` that is not tolerated has the colour the window shows there.
void expectSameOutside(const Picture& picture, const Picture& shown,
                       const std::vector<bool>& tolerated) {
    ASSERT_EQ(picture.width, shown.width);
    ASSERT_EQ(picture.height, shown.height);
    int differing = 0;
    std::string first;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (!tolerated.empty() && tolerated[static_cast<std::size_t>(y * shown.width + x)]) {
                continue;
            }
            if (picture.at(x, y) != shown.at(x, y)) {
                if (differing++ < 5) {
                    first += " (" + std::to_string(x) + ", " + std::to_string(y) +
                             "): " + describe(picture.at(x, y)) + " instead of " +
                             describe(shown.at(x, y));
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << "differing pixels, the first:" << first;
}

class SavedDrawing : public ::testing::TestWithParam<Drawing> {
  protected:
    TempDir dir;
};

TEST_P(SavedDrawing, ShowsWhatTheWindowShowsInEachForm) {
    const Drawing& drawing = GetParam();
    const std::shared_ptr<tk::App> app = tk::App::current();
    // The application's main window stays out of sight: the pool gets a window of its own, and
    // nothing lies over it on the screen.
    app->call({"wm", "withdraw", "."});
    Pool pool(drawing.options(*app, dir));
    drawing.draw(pool, dir);
    const Picture shown = shownPicture(pool);  // brings the window up to date first
    const int inset = shownInset(pool, shown);

    {
        SCOPED_TRACE("PNG");
        pool.save(dir.file("drawing.png"));
        expectSameOutside(readPicture(*pool.app(), dir.file("drawing.png")), shown, {});
    }
    {
        SCOPED_TRACE("JSON");
        pool.save(dir.file("drawing.json"));
        const std::string bytes = contentOf(dir.file("drawing.json"));
        EXPECT_EQ(bytes.rfind("{\n  \"format\": 1,\n", 0), 0u);
        pool.save(dir.file("again.json"));
        EXPECT_TRUE(bytes == contentOf(dir.file("again.json"))) << "the same drawing, other bytes";
    }
    if (!renderersAtHand) {
        return;
    }
    std::string output;
    {
        SCOPED_TRACE("SVG");
        const std::string svg = dir.file("drawing.svg");
        pool.save(svg);
        ASSERT_EQ(run("xmllint --noout '" + svg + "'", dir, output), 0) << output;
        ASSERT_EQ(run("rsvg-convert -o '" + dir.file("svg.png") + "' '" + svg + "'", dir, output),
                  0)
            << output;
        expectSameOutside(readPicture(*pool.app(), dir.file("svg.png")), shown,
                          toleratedPixels(shown, textBoxes(pool, inset)));
        const std::string bytes = contentOf(svg);
        pool.save(dir.file("again.svg"));
        EXPECT_TRUE(bytes == contentOf(dir.file("again.svg"))) << "the same drawing, other bytes";
        EXPECT_FALSE(std::regex_search(withoutImages(bytes), std::regex("[0-9]\\.[0-9]{3}")))
            << "a number with more than two decimals";
    }
    {
        SCOPED_TRACE("EPS");
        const std::string eps = dir.file("drawing.eps");
        pool.save(eps);
        const std::string text = contentOf(eps);
        EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
        EXPECT_NE(text.find("%%BoundingBox: 0 0 " + std::to_string(shown.width) + " " +
                            std::to_string(shown.height) + "\n"),
                  std::string::npos);
        ASSERT_EQ(renderEps(eps, dir.file("eps.png"), dir, output), 0) << output;
        EXPECT_EQ(output, "") << "Ghostscript reported trouble";
        const Picture rendered = readPicture(*pool.app(), dir.file("eps.png"));
        EXPECT_EQ(rendered.width, shown.width);
        EXPECT_EQ(rendered.height, shown.height);
    }
}

// The box of the dark pixels (text drawn in black on white, whatever its edges' anti-aliasing)
// inside `region`; x1 < x0 when there are none.
Box inkBox(const Picture& picture, const Box& region) {
    Box ink{region.x1 + 1, region.y1 + 1, region.x0 - 1, region.y0 - 1};
    for (int y = std::max(0, region.y0); y <= std::min(picture.height - 1, region.y1); ++y) {
        for (int x = std::max(0, region.x0); x <= std::min(picture.width - 1, region.x1); ++x) {
            const Pixel& p = picture.at(x, y);
            if (std::min({p[0], p[1], p[2]}) < 128) {
                ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x),
                       std::max(ink.y1, y)};
            }
        }
    }
    return ink;
}

struct TextFont {
    const char* family;
    int size;  // points; pixels when negative
    const char* style;
};

// Text in a saved EPS has the size the window shows it at against the drawing, and the face:
// each text's glyphs, as Ghostscript draws them, cover the box that they cover in the PNG.
TEST(SavedEps, TextsHaveTheSizeAndFaceTheWindowShows) {
    if (!renderersAtHand) {
        GTEST_SKIP() << "Ghostscript is a Debian program; the Windows build has none";
    }
    const TextFont fonts[] = {
        {"DejaVu Sans", 12, "italic"},
        {"DejaVu Serif", 18, "bold"},
        {"DejaVu Sans Mono", 14, "bolditalic"},
        {"DejaVu Sans", 8, "normal"},
        {"DejaVu Serif", 36, "normal"},
        {"DejaVu Sans", -23, "bold"},
        {"Helvetica", 11, "normal"},  // a family the toolkit finds under another name
    };
    const std::string line = "Quick, gleaming 0123";
    TempDir dir;
    const std::shared_ptr<tk::App> app = tk::App::current();
    app->call({"wm", "withdraw", "."});
    Pool pool(PoolOptions{.width = 440, .height = 420});
    Zib pen(pool, false);
    pen.setanimate(false);
    pen.setcolor("black");
    int y = 190;
    pen.jumpto(-200, y);
    pen.write(line);  // the agents' own font
    for (const TextFont& font : fonts) {
        pen.setfont(font.family, font.size, font.style);
        y -= pen.textsize(line).second + 12;
        pen.jumpto(-200, y);
        pen.write(line);
    }
    pool.save(dir.file("texts.png"));
    pool.save(dir.file("texts.eps"));
    std::string output;
    ASSERT_EQ(renderEps(dir.file("texts.eps"), dir.file("eps.png"), dir, output, ""), 0) << output;
    EXPECT_EQ(output.find("Substituting font"), std::string::npos) << output;

    const Picture png = readPicture(*app, dir.file("texts.png"));
    const Picture eps = readPicture(*app, dir.file("eps.png"));
    const std::vector<Box> texts = textBoxes(pool, shownInset(pool, png), false);
    ASSERT_EQ(texts.size(), std::size(fonts) + 1);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        SCOPED_TRACE(k == 0 ? std::string("the default font")
                            : std::string(fonts[k - 1].family) + " " +
                                  std::to_string(fonts[k - 1].size) + " " + fonts[k - 1].style);
        const Box region{texts[k].x0 - 5, texts[k].y0 - 5, texts[k].x1 + 5, texts[k].y1 + 5};
        const Box shown = inkBox(png, region);
        const Box drawn = inkBox(eps, region);
        ASSERT_LE(shown.x0, shown.x1);
        ASSERT_LE(drawn.x0, drawn.x1) << "no text in the EPS";
        // Each edge of the glyphs may lie a pixel off: the window's renderer fits them to whole
        // pixels, Ghostscript does not; and the toolkit places a PostScript text by its
        // glyphs, the window's by the font's descent.
        EXPECT_NEAR(drawn.x0, shown.x0, 2) << "the left edge";
        EXPECT_NEAR(drawn.y1, shown.y1, 2) << "the bottom edge";
        EXPECT_NEAR(drawn.y1 - drawn.y0, shown.y1 - shown.y0, 2) << "the height";
        // The window's renderer rounds every glyph's advance to whole pixels.
        EXPECT_NEAR(drawn.x1 - drawn.x0, shown.x1 - shown.x0, 0.06 * (shown.x1 - shown.x0))
            << "the width";
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, SavedDrawing, ::testing::ValuesIn(drawings()),
                         [](const ::testing::TestParamInfo<Drawing>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace zib::testing
