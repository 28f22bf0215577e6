#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib {
namespace {

using testing::fields;
using testing::Pixel;

class TextAndButtons : public testing::PoolFixture {
  protected:
    Zib agent{pool, false};

    std::string buttonPath(long long item) { return option(item, "-window"); }
    std::string widgetOption(const std::string& path, const char* name) {
        return pool.app()->call({path, "cget", name}).str();
    }
};

TEST_F(TextAndButtons, WriteLeavesATextItemWhoseLowerLeftCornerIsTheAgent) {
    agent.setanimate(false);
    agent.setpos({-50, 20});
    agent.setcolor("blue");
    agent.write("Punkte");
    const long long text = agent.getlastitem();
    EXPECT_EQ(type(text), "text");
    EXPECT_EQ(coords(text), (std::vector<double>{150, 130}));
    EXPECT_EQ(option(text, "-anchor"), "sw");
    EXPECT_EQ(option(text, "-fill"), "#0000ff");
    EXPECT_EQ(option(text, "-text"), "Punkte");
    EXPECT_EQ(option(text, "-width"), "0");
    agent.write("second", 40);
    EXPECT_EQ(option(agent.getlastitem(), "-width"), "40");
    EXPECT_EQ(agent.getpos(), (Point{-50, 20})) << "writing never moves the agent";
    agent.setcolor();
    agent.write("x");
    EXPECT_EQ(option(agent.getlastitem(), "-fill"), "black");
}

TEST_F(TextAndButtons, EmptyTextIsAnItemThatClearRemoves) {
    agent.write("");
    ASSERT_EQ(agent.getitems(), 1);
    const long long empty = agent.getlastitem();
    EXPECT_NE(empty, 0);
    agent.clear(agent.getlastitem());
    EXPECT_EQ(agent.getitems(), 0);
    EXPECT_EQ(pool.canvas({"find", "withtag", empty}).str(), "");
}

TEST_F(TextAndButtons, HostileTextIsShownAsItStands) {
    const std::string hostile = "[exec touch /tmp/zib-text-x] $x {\\ %W";
    agent.write(hostile);
    EXPECT_EQ(option(agent.getlastitem(), "-text"), hostile);
    agent.button(hostile, {});
    EXPECT_EQ(widgetOption(buttonPath(agent.getlastitem()), "-text"), hostile);
    EXPECT_FALSE(std::filesystem::exists("/tmp/zib-text-x"));
}

// On its way to Tk, text becomes a C string, where a NUL character would end it: text that
// holds one is refused whole, and nothing is drawn or changed.
// read() gives ISO-8859-15 bytes, which are no UTF-8 as soon as a name holds an accent: every
// operation that shows a text shows such a text as ISO-8859-15, as it was typed, and UTF-8 as
// it is. Measuring measures what is shown.
TEST_F(TextAndButtons, EveryOperationShowsATextThatIsNoUtf8AsIso885915) {
    const std::string latin9 = "J\xF6rg 5 \xA4";            // what read() gives for "Jörg 5 €"
    const std::string utf8 = "J\xC3\xB6rg 5 \xE2\x82\xAC";  // the same as UTF-8
    const std::string utf8Looking = "\xC3\xA9";             // UTF-8 for "é": stays as it is
    tk::App& app = *pool.app();

    agent.write(latin9);
    EXPECT_EQ(option(agent.getlastitem(), "-text"), utf8);
    agent.write(utf8Looking);
    EXPECT_EQ(option(agent.getlastitem(), "-text"), utf8Looking);
    EXPECT_EQ(agent.textsize(latin9), agent.textsize(utf8));
    EXPECT_EQ(agent.textsize(latin9, 20), agent.textsize(utf8, 20));
    EXPECT_GT(agent.textsize(latin9).first, agent.textsize("J").first);

    PoolEvent pressed;
    agent.button(latin9, [&](const PoolEvent& e) { pressed = e; });
    const std::string button = buttonPath(agent.getlastitem());
    EXPECT_EQ(widgetOption(button, "-text"), utf8);
    app.call({button, "invoke"});
    EXPECT_EQ(pressed.name, latin9) << "the callback's record keeps the caller's own text";
    EXPECT_EQ(agent.buttonsize(latin9), agent.buttonsize(utf8));

    pool.settitle(latin9);
    EXPECT_EQ(app.call({"wm", "title", "."}).str(), utf8);
    Pool titled({.title = latin9});
    EXPECT_EQ(titled.gettitle(), utf8);
}

TEST_F(TextAndButtons, TextWithANulCharacterIsRefusedWhole) {
    const std::string cut("Punkte\0 und mehr", 16);
    const std::optional<std::string> title = pool.gettitle();
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"write", [&] { agent.write(cut); }},
        {"textsize", [&] { agent.textsize(cut); }},
        {"button", [&] { agent.button(cut, {}); }},
        {"buttonsize", [&] { agent.buttonsize(cut); }},
        {"setfont", [&] { agent.setfont(cut); }},
        {"settitle", [&] { pool.settitle(cut); }},
        {"listen", [&] { pool.listen(std::string("<Button-1>\0<Key>", 16), {}); }},
        {"canvas",
         [&] {
             pool.canvas({"create", "text", 0, 0, "-text", cut});
         }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_THROW(call(), std::invalid_argument) << name;
    }
    EXPECT_EQ(agent.getitems(), 0);
    EXPECT_EQ(allItems(), std::vector<long long>{1});
    EXPECT_EQ(pool.gettitle(), title);
    EXPECT_EQ(agent.getfont(), Zib(pool, false).getfont());
    EXPECT_FALSE(Color::isvalid(std::string("red\0blue", 8))) << "no colour, and no failure";
}

// Xlib's own handler answers an X error by ending the process, without any unwinding. A
// request that the server refuses fails the call that made it with a TkError instead, and the
// program goes on.
TEST_F(TextAndButtons, AnXErrorFailsTheCallThatCausedItAndTheProgramGoesOn) {
    auto xError = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const TkError& error) {
            return std::string(error.what());
        }
        return std::string("(no error)");
    };
    // Some 30,000 pixels wide: no pixmap so large can be made to draw the button in.
    const std::string wide = xError([&] { agent.button(std::string(3000, 'W'), {}); });
    EXPECT_TRUE(wide.starts_with("X server refused request X_CreatePixmap: BadAlloc")) << wide;
    EXPECT_EQ(agent.getitems(), 0) << "the failed button is gone again";
    EXPECT_EQ(allItems(), std::vector<long long>{1});
    agent.write("on");
    const long long text = agent.getlastitem();
    agent.button("small", {});
    EXPECT_EQ(agent.getitems(), 2);
    EXPECT_EQ(option(text, "-text"), "on");
    EXPECT_EQ(pool.getwidth(), 400);
    EXPECT_EQ(testing::pixelAt(pool, 300, 50), (Pixel{255, 255, 255})) << "the canvas draws on";
}

TEST_F(TextAndButtons, TextsizeIsTheBoxLessTwoAndLeavesNothing) {
    const std::vector<long long> before = allItems();
    const std::pair<int, int> one = agent.textsize("Spielstart");
    const std::pair<int, int> two = agent.textsize("Spielstart\nSpielstart");
    EXPECT_EQ(allItems(), before);
    EXPECT_EQ(agent.getitems(), 0);
    agent.write("Spielstart");
    std::vector<tk::Obj> box = pool.canvas({"bbox", agent.getlastitem()}).elements();
    EXPECT_EQ(one.first, box[2].toInt() - box[0].toInt() - 2);
    EXPECT_EQ(one.second, box[3].toInt() - box[1].toInt() - 2);
    EXPECT_EQ(two.first, one.first);
    EXPECT_GT(two.second, one.second + 10) << "two lines are higher";
    const std::pair<int, int> wrapped =
        agent.textsize("Spielstart Spielstart Spielstart", one.first + 4);
    EXPECT_LE(wrapped.first, one.first + 4);
    EXPECT_GT(wrapped.second, 2 * one.second);
}

TEST_F(TextAndButtons, ButtonTakesTheAgentsColoursWithTheirFallbacks) {
    agent.button("Spielstart", {});
    const std::string plain = buttonPath(agent.getlastitem());
    EXPECT_EQ(widgetOption(plain, "-fg"), "#000000");
    EXPECT_EQ(widgetOption(plain, "-bg"), "#fff");
    EXPECT_EQ(widgetOption(plain, "-activebackground"), "#fff");
    EXPECT_EQ(widgetOption(plain, "-activeforeground"), "#000000");
    EXPECT_EQ(widgetOption(plain, "-cursor"), "hand1");

    agent.setcolor("white");
    agent.setbodycolor({255, 0, 0});
    agent.setfillcolor("#00F");
    agent.setpos({-100, -50});
    agent.button("Spiel beendet!", {});
    const long long item = agent.getlastitem();
    const std::string coloured = buttonPath(item);
    EXPECT_EQ(widgetOption(coloured, "-fg"), "#ffffff");
    EXPECT_EQ(widgetOption(coloured, "-bg"), "#ff0000");
    EXPECT_EQ(widgetOption(coloured, "-activebackground"), "#0000ff");
    EXPECT_EQ(coords(item), (std::vector<double>{101, 200})) << "one pixel right of the agent";
    EXPECT_EQ(option(item, "-anchor"), "sw");
    // The button's face, just inside its lower-left corner, shows the body colour.
    EXPECT_EQ(testing::pixelAt(pool, 101 + 6, 200 - 4), (Pixel{255, 0, 0}));
}

TEST_F(TextAndButtons, ButtonsizeIsTheBoxPlusOneAndLeavesNothing) {
    const std::vector<long long> before = allItems();
    const std::pair<int, int> size = agent.buttonsize("Spielstart");
    EXPECT_EQ(allItems(), before);
    agent.button("Spielstart", {});
    std::vector<tk::Obj> box = pool.canvas({"bbox", agent.getlastitem()}).elements();
    EXPECT_EQ(size.first, box[2].toInt() - box[0].toInt() + 1);
    EXPECT_EQ(size.second, box[3].toInt() - box[1].toInt() + 1);
}

TEST_F(TextAndButtons, PressingHandsTheSameRecordEachTimeUntilTheButtonIsCleared) {
    std::vector<PoolEvent> presses;
    agent.button("Spielstart", [&](const PoolEvent& event) { presses.push_back(event); });
    const std::string path = buttonPath(agent.getlastitem());
    pool.app()->call({path, "invoke"});
    pool.app()->call({path, "invoke"});
    const PoolEvent expected{
        .type = "ButtonWidget", .name = "Spielstart", .char_ = "", .pos = Point{0, 0}, .time = 0};
    EXPECT_EQ(presses, (std::vector<PoolEvent>{expected, expected}));
    agent.clear();
    EXPECT_FALSE(pool.app()->call({"winfo", "exists", path}).toBool())
        << "gone, it can no longer be pressed";
    EXPECT_TRUE(fields(agent).buttons.empty());
}

TEST_F(TextAndButtons, AClickOnTheButtonRunsTheCallback) {
    int presses = 0;
    agent.button("Spielstart", [&](const PoolEvent&) { ++presses; });
    const std::string path = buttonPath(agent.getlastitem());
    pool.app()->update();
    pool.app()->call({"event", "generate", path, "<Enter>"});
    pool.app()->call({"event", "generate", path, "<ButtonPress-1>", "-x", 5, "-y", 5});
    pool.app()->call({"event", "generate", path, "<ButtonRelease-1>", "-x", 5, "-y", 5});
    pool.app()->update();
    EXPECT_EQ(presses, 1);
}

TEST_F(TextAndButtons, ButtonsWorkInASecondPoolWindow) {
    Pool second;
    Zib other(second, false);
    EXPECT_NO_THROW(other.button("OK", {}));
    EXPECT_NO_THROW(other.buttonsize("OK"));
}

}  // namespace
}  // namespace zib
