#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#ifdef ZIB_TEST_JSON_READER
#include <nlohmann/json.hpp>
#endif

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"

namespace zib::testing {
namespace {

std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A figure, a line, a circle, a dot, a text and a push button, drawn at once.
void drawSample(Pool& pool) {
    Zib pen(pool, false);
    pen.setanimate(false);
    pen.setfill(true);
    pen.setfillcolor("gold");
    for (const Point& corner : {Point{100, 0}, Point{100, 50}, Point{0, 50}, Point{0, 0}}) {
        pen.moveto(corner);
    }
    pen.setfill(false);
    pen.setcolor("red");
    pen.setwidth(3);
    pen.jumpto(-50, -20);
    pen.moveto(-150, -20.125);
    pen.setcolor("black");
    pen.setwidth(2);
    pen.jumpto(-100, 80);
    pen.circle(30);
    pen.dot(10);
    pen.jumpto(20, -100);
    pen.write("a\"b\\c\nd\x01\xc3\xa9 \xff");
    pen.button("Again", [](const PoolEvent&) {});
}

class SavingAsData : public PoolFixture {
  protected:
    TempDir dir;

    std::string saved(Pool& from, const std::string& name = "drawing.json") {
        from.save(dir.file(name));
        return contentOf(dir.file(name));
    }
};

TEST_F(SavingAsData, HoldsEachItemInPoolCoordinatesAndTheShownAgentsApart) {
    drawSample(pool);
    Zib walker(pool);
    walker.setshape("turtle");
    walker.setbodycolor("green");
    walker.jumpto(150, 100);
    walker.turn(90);
    const std::string font = "{\"family\": \"" + walker.getfont().family +
                             "\", \"size\": " + std::to_string(walker.getfont().size) +
                             ", \"style\": \"bold\"}";
    const std::string json = saved(pool);
    const std::string expected =
        "{\n"
        "  \"format\": 1,\n"
        "  \"width\": 400,\n"
        "  \"height\": 300,\n"
        "  \"background\": \"#ffffff\",\n"
        "  \"items\": [\n"
        "    {\"kind\": \"polygon\", \"points\": [[0, 0], [100, 0], [100, 50], [0, 50]], "
        "\"outline\": \"#000000\", \"fill\": \"#ffd700\", \"width\": 2},\n"
        "    {\"kind\": \"line\", \"points\": [[-50, -20], [-150, -20.13]], \"colour\": "
        "\"#ff0000\", \"width\": 3},\n"
        "    {\"kind\": \"circle\", \"centre\": [-100, 110], \"radius\": 30, \"outline\": "
        "\"#000000\", \"fill\": \"\", \"width\": 2},\n"
        "    {\"kind\": \"dot\", \"centre\": [-100, 80], \"diameter\": 10, \"colour\": "
        "\"#000000\"},\n"
        // Quotes, backslashes, line ends and control characters escaped; a text that is no
        // UTF-8 (the byte FF) read as ISO-8859-15 as the window shows it, the two bytes of
        // UTF-8's "e" with an acute accent included.
        "    {\"kind\": \"text\", \"point\": [20, -100], \"anchor\": \"sw\", \"text\": "
        "\"a\\\"b\\\\c\\nd\\u0001\xc3\x83\xc2\xa9 \xc3\xbf\", \"font\": " +
        font +
        ", \"colour\": \"#000000\"},\n"
        "    {\"kind\": \"button\", \"point\": [21, -100], \"anchor\": \"sw\", \"text\": "
        "\"Again\", \"font\": " +
        font +
        ", \"colour\": \"#000000\", \"background\": \"#ffffff\"}\n"
        "  ],\n"
        "  \"agents\": [\n"
        "    {\"shape\": \"turtle\", \"position\": [150, 100], \"heading\": 90, \"points\": "
        "[[150, 116], ";
    EXPECT_EQ(json.substr(0, expected.size()), expected);
    EXPECT_NE(json.find("], \"outline\": \"#000000\", \"fill\": \"#008000\", \"width\": 2}\n"
                        "  ]\n}\n"),
              std::string::npos)
        << json;
}

TEST_F(SavingAsData, ATextBrokenIntoLinesKeepsTheWidthItIsBrokenAt) {
    Zib pen(pool, false);
    pen.write("Home, sweet home", 40);
    pen.jumpto(0, -50);
    pen.write("Home");
    const std::string json = saved(pool);
    EXPECT_NE(json.find("\"text\": \"Home, sweet home\", \"font\": "), std::string::npos) << json;
    EXPECT_NE(json.find("\"colour\": \"#000000\", \"wrap\": 40}"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"wrap\"", json.find("\"wrap\"") + 1), std::string::npos)
        << "the text without a width has none";
}

TEST_F(SavingAsData, TheSameDrawingGivesTheSameBytes) {
    drawSample(pool);
    const std::string first = saved(pool);
    EXPECT_EQ(saved(pool, "again.json"), first);
    Pool other;
    drawSample(other);
    EXPECT_EQ(saved(other, "other.json"), first) << "the same drawing made again";
}

TEST_F(SavingAsData, LeavesOutWhatDoesNotShow) {
    Zib hidden(pool, false);
    Zib pen(pool, false);
    pen.setanimate(false);
    pen.moveto(10, 10);
    pool.canvas({"itemconfigure", pen.getlastitem(), "-state", "hidden"});
    pen.jumpto(1000, 1000);
    pen.dot();  // beyond the window
    EXPECT_EQ(saved(pool),
              "{\n  \"format\": 1,\n  \"width\": 400,\n  \"height\": 300,\n  \"background\": "
              "\"#ffffff\",\n  \"items\": [],\n  \"agents\": []\n}\n");
}

// What only canvas() makes: each kind by where it lies in pool coordinates (the canvas point
// (x, y) is the pool point (x - 200, 150 - y) in a pool of 400 x 300); a rectangle by its lower
// left and upper right corners, an arc's start as Tk keeps it (-40 is 320).
TEST_F(SavingAsData, HoldsTheCanvasOnlyKindsByTheirPoolCoordinates) {
    pool.canvas({"create", "rectangle", 210, 100, 260, 140, "-fill", "red"});
    pool.canvas({"create", "oval", 20, 30, 80, 60, "-outline", "blue", "-width", 3});
    pool.canvas({"create", "arc", 250, 180, 350, 280, "-start", 30, "-extent", 200, "-fill",
                 "orange", "-width", 2});
    pool.canvas(
        {"create", "arc", 20, 200, 100, 240, "-start", -40, "-extent", 120, "-style", "chord"});
    const std::string box = pool.path() + ".box";
    pool.app()->call({"frame", box, "-width", 20, "-height", 10});
    pool.canvas({"create", "window", 300, 50, "-window", box, "-anchor", "nw"});
    const std::string json = saved(pool);
    const std::string expected =
        "  \"items\": [\n"
        "    {\"kind\": \"rectangle\", \"corners\": [[10, 10], [60, 50]], \"outline\": "
        "\"#000000\", \"fill\": \"#ff0000\", \"width\": 1},\n"
        "    {\"kind\": \"oval\", \"centre\": [-150, 105], \"radii\": [30, 15], \"outline\": "
        "\"#0000ff\", \"fill\": \"\", \"width\": 3},\n"
        "    {\"kind\": \"arc\", \"centre\": [100, -80], \"radius\": 50, \"start\": 30, "
        "\"extent\": 200, \"style\": \"pieslice\", \"outline\": \"#000000\", \"fill\": "
        "\"#ffa500\", \"width\": 2},\n"
        "    {\"kind\": \"arc\", \"centre\": [-140, -70], \"radii\": [40, 20], \"start\": 320, "
        "\"extent\": 120, \"style\": \"chord\", \"outline\": \"#000000\", \"fill\": \"\", "
        "\"width\": 1},\n"
        "    {\"kind\": \"window\", \"point\": [100, 100], \"anchor\": \"nw\"}\n"
        "  ],\n";
    EXPECT_NE(json.find(expected), std::string::npos) << json;
}

// Every control character a text can hold (U+0001 to U+001F; NUL is refused) escaped, so that
// a JSON reader reads the file and gets the text back as written.
TEST_F(SavingAsData, EscapesEveryControlCharacterForAJsonReader) {
    std::string text = "<";
    for (char c = 1; c < 0x20; ++c) {
        text += c;
    }
    text += "\x7f>";
    Zib pen(pool, false);
    pen.write(text);
    const std::string json = saved(pool);
    const std::size_t start = json.find("\"text\": \"<");
    ASSERT_NE(start, std::string::npos) << json;
    const std::string written = json.substr(start, json.find('>', start) - start);
    for (char c = 1; c < 0x20; ++c) {
        EXPECT_EQ(written.find(c), std::string::npos) << "raw control character " << int(c);
    }
#ifdef ZIB_TEST_JSON_READER
    const nlohmann::json read = nlohmann::json::parse(json);
    ASSERT_EQ(read.at("items").size(), 1u);
    EXPECT_EQ(read.at("items").at(0).at("text").get<std::string>(), text);
#else
    GTEST_SKIP() << "no JSON reader to read the file back (Debian package: nlohmann-json3-dev)";
#endif
}

}  // namespace
}  // namespace zib::testing
