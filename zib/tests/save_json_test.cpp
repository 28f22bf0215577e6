#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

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
        // Quotes, backslashes, line ends and control characters escaped; what is no UTF-8
        // (the byte FF) replaced.
        "    {\"kind\": \"text\", \"point\": [20, -100], \"anchor\": \"sw\", \"text\": "
        "\"a\\\"b\\\\c\\nd\\u0001\xc3\xa9 \xef\xbf\xbd\", \"font\": " +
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

}  // namespace
}  // namespace zib::testing
