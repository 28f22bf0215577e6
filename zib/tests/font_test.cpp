/*
 * Checks on a live Tk application that agents share named fonts. The first test compares the font
 * names of texts and a button, and counts the application's named fonts before and after more
 * drawing. The second draws the same text again in a font created for it alone and compares
 * bounding box and pixels. The last closes the pool and opens another, because named fonts belong
 * to one application and cannot be carried over.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"

namespace zib {
namespace {

class Fonts : public testing::PoolFixture {
  protected:
    std::size_t namedFonts() { return pool.app()->call({"font", "names"}).elements().size(); }
    std::string fontOf(long long item) { return option(item, "-font"); }
};

TEST_F(Fonts, OneNamedFontServesEveryTextOfTheSameFont) {
    Zib first(pool, false), second(pool, false);
    first.write("one");
    // Counted after the first text, so a font made for that text is already included and the later
    // texts must add none.
    const std::size_t fonts = namedFonts();
    const std::string shared = fontOf(first.getlastitem());
    first.write("two");
    EXPECT_EQ(fontOf(first.getlastitem()), shared);
    second.write("three");
    EXPECT_EQ(fontOf(second.getlastitem()), shared);
    second.button("four", {});
    // The canvas item of a button is a window item, which has no font itself, so the widget's path
    // is read first and the widget is asked.
    const std::string button = option(second.getlastitem(), "-window");
    EXPECT_EQ(pool.app()->call({button, "cget", "-font"}).str(), shared);
    Zib(pool, false).exit();
    EXPECT_EQ(namedFonts(), fonts) << "neither texts nor agents of a known font make a font";

    first.setfont("Courier", 20, "italic");
    first.write("five");
    const std::string other = fontOf(first.getlastitem());
    EXPECT_NE(other, shared);
    // At most two: the font as asked for, and the one of the family the toolkit provides.
    const std::size_t more = namedFonts();
    EXPECT_LE(more, fonts + 2);
    first.setfont("Courier", 20, "ITALIC");
    first.write("six");
    EXPECT_EQ(fontOf(first.getlastitem()), other) << "the style is compared in lower case";
    EXPECT_EQ(namedFonts(), more);
}

TEST_F(Fonts, ASharedFontMeasuresAndDrawsLikeAFontOfItsOwn) {
    Zib agent(pool, false);
    agent.setcolor("black");
    agent.setpos({-150, 0});
    const Font font = agent.getfont();
    agent.write("Punktestand: 1250");
    const std::vector<tk::Obj> box = pool.canvas({"bbox", agent.getlastitem()}).elements();
    ASSERT_EQ(box.size(), 4u);
    const int x0 = static_cast<int>(box[0].toInt()), y0 = static_cast<int>(box[1].toInt());
    const int x1 = static_cast<int>(box[2].toInt()), y1 = static_cast<int>(box[3].toInt());
    const std::vector<testing::Pixel> shared = testing::pixelsIn(pool, x0, y0, x1, y1);
    // The first text must be gone before the second is drawn on the same spot, or the pixels would
    // show both.
    agent.clear();

    // What every text got before fonts were shared: a font made for it alone.
    const std::string own = pool.app()
                                ->call({"font", "create", "-family", font.family, "-size",
                                        font.size, "-weight", "bold", "-slant", "roman"})
                                .str();
    // Canvas point (50, 150) is the agent's (-150, 0), with the pool's origin at canvas point
    // (200, 150).
    const long long item = pool.canvas({"create", "text", 50, 150, "-anchor", "sw", "-fill",
                                        "#000000", "-font", own, "-text", "Punktestand: 1250"})
                               .toInt();
    const std::vector<tk::Obj> ownBox = pool.canvas({"bbox", item}).elements();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ownBox.at(i).toInt(), box[i].toInt()) << "bounding box member " << i;
    }
    EXPECT_EQ(testing::pixelsIn(pool, x0, y0, x1, y1), shared);
    // Two blank areas would also be equal, so at least one pixel has to differ from white.
    EXPECT_NE(std::count(shared.begin(), shared.end(), testing::Pixel{255, 255, 255}),
              static_cast<long>(shared.size()))
        << "the text shows";
    pool.canvas({"delete", item});
    pool.app()->call({"font", "delete", own});
}

TEST_F(Fonts, AFreshApplicationMakesItsFontsAgain) {
    {
        Zib agent(pool, false);
        // The last size, 25, is asked for again in the fresh application, where a name remembered
        // from this one would be stale.
        for (int size = 20; size <= 25; ++size) {
            agent.setfont("Courier", size, "italic");
        }
    }
    pool.close();  // the application ends with its main window
    Pool fresh;
    Zib agent(fresh, false);
    agent.setfont("Courier", 25, "italic");
    agent.write("new");
    const std::string font = fresh.canvas({"itemcget", agent.getlastitem(), "-font"}).str();
    // Tk takes an unknown one-word name for a family and reports it as roman, so the slant tells a
    // real named font from a stale name.
    EXPECT_EQ(fresh.app()->call({"font", "actual", font, "-slant"}).str(), "italic")
        << "the name stands for a font of this application";
    // What the system's font gives for 25 points (on Windows 26).
    EXPECT_EQ(agent.getfont().size,
              fresh.app()->call({"font", "actual", "Courier 25 italic", "-size"}).toInt());
}

}  // namespace
}  // namespace zib
