#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"

namespace zib {
namespace {

using testing::fields;
using testing::refusal;

class Agent : public testing::PoolFixture {};

TEST_F(Agent, FreshAgentShowsABlackArrowAtTheOriginFacingEast) {
    Zib agent(pool);
    EXPECT_EQ(agent.getpos(), (Point{0, 0}));
    EXPECT_EQ(agent.getangle(), 0);
    EXPECT_EQ(agent.getshape(), "arrow");
    EXPECT_EQ(agent.getcolor(), ColorValue("black"));
    EXPECT_EQ(agent.getbodycolor(), ColorValue(""));
    EXPECT_EQ(agent.getspeed(), Number(2.0));
    EXPECT_EQ(agent.getwidth(), 2);
    EXPECT_EQ(agent.getborderwidth(), 2);
    EXPECT_EQ(agent.getway(), 0.0);
    EXPECT_EQ(agent.getitems(), 0);
    EXPECT_EQ(agent.getlastitem(), 0);
    EXPECT_TRUE(agent.getvisible());
    const long long item = shapeItem(agent);
    EXPECT_EQ(type(item), "polygon");
    EXPECT_EQ(option(item, "-outline"), "#000000");
    EXPECT_EQ(option(item, "-fill"), "");
    EXPECT_EQ(option(item, "-width"), "2.0");
    EXPECT_EQ(coords(item), (std::vector<double>{200, 160, 210, 150, 200, 140}));

    const std::string family =
        pool.app()->call({"font", "actual", pool.app()->call({"font", "create"}), "-family"}).str();
    EXPECT_EQ(agent.getfont(), (Font{family, 12, "bold"}));
}

TEST_F(Agent, HiddenAgentHasNoShapeItem) {
    Zib agent(pool, false);
    EXPECT_FALSE(agent.getvisible());
    EXPECT_EQ(shapeItem(agent), 0);
    EXPECT_EQ(agent.getsize(), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(allItems(), std::vector<long long>{1});
}

TEST_F(Agent, RefusalsCarryTheirMessagesAndKeepTheOldValue) {
    Zib agent(pool);
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { Zib(nullptr); }, "Zib cannot live outside a Pool."},
        {[&] { agent.setshape("nosuch"); }, "There is no shape named nosuch"},
        {[&] {
             agent.setshape("cross", ShapePoints{{0, 0}, {1, 1}});
         },
         "Shape cross cannot be overwritten"},
        {[&] { agent.setshape("arrow", "x.gif"); }, "Shape arrow cannot be overwritten"},
        {[&] { agent.setshape("pic", "/no/such/file.gif"); },
         "There's no imagefile named /no/such/file.gif"},
        {[&] { agent.setshape("nothing", ShapePoints{}); },
         "No valid data defined for shape nothing"},
        {[&] { agent.setborderwidth(-1.5); }, "-1.5 is no valid borderwidth"},
        {[&] { agent.setwidth(0.5); }, "0.5 is no valid width"},
        {[&] { agent.setwidth("0"); }, "0 is no valid width"},
        // Widths are whole numbers: what no int can hold does not fit either.
        {[&] { agent.setwidth("1e300"); }, "1e300 is no valid width"},
        {[&] { agent.setwidth("inf"); }, "inf is no valid width"},
        {[&] { agent.setwidth(1e10); }, "10000000000.0 is no valid width"},
        {[&] { agent.setwidth(std::nan("")); }, "nan is no valid width"},
        {[&] { agent.setborderwidth("1e10"); }, "1e10 is no valid borderwidth"},
        {[&] { agent.setborderwidth(2147483648LL); }, "2147483648 is no valid borderwidth"},
        {[&] { agent.setborderwidth("-inf"); }, "-inf is no valid borderwidth"},
        {[&] { agent.setspeed(11); }, "11.0 is no valid speed"},
        {[&] { agent.setspeed(0.98); }, "0.98 is no valid speed"},
        {[&] { agent.setway(1); }, "Zib's way can only be reset to 0."},
        {[&] {
             agent.setfont({"Courier", 10, "bold", "extra"});
         },
         "Too many arguments to set a font."},
        {[&] { agent.setfont("Courier", 10, "heavy"); }, "There's no fontstyle heavy"},
        {[&] { agent.setcolor("reed"); }, "'reed' is no valid color"},
        {[&] {
             agent.setbodycolor({300, 0, 0});
         },
         "(300, 0, 0) is no valid color"},
        {[&] { agent.setfillcolor("x]; exec touch /tmp/zib-agent-x; ["); },
         "'x]; exec touch /tmp/zib-agent-x; [' is no valid color"},
        {[&] { agent.dot(0.5); }, "0.5 is not a valid width for a dot"},
        {[&] { agent.dot("inf"); }, "inf is not a valid width for a dot"},
        {[&] { agent.circle(0.5); }, "Radius of a circle must be at least 1 px"},
        {[&] { agent.circle(10, 0.05); }, "Angle of arc must be at least 0.1 degrees"},
        {[&] { agent.circle(10, 0); }, "Angle of arc must be at least 0.1 degrees"},
        {[&] { agent.distanceto("a"); }, "a is no valid argument for distanceto()"},
        {[&] { agent.angleto("a"); }, "a is no valid argument for angleto()"},
    };
    const Font font = agent.getfont();
    const long long item = shapeItem(agent);
    for (const Case& c : cases) {
        EXPECT_EQ(refusal(c.call), c.message);
    }
    EXPECT_EQ(agent.getshape(), "arrow");
    EXPECT_EQ(agent.getborderwidth(), 2);
    EXPECT_EQ(agent.getwidth(), 2);
    EXPECT_EQ(agent.getspeed(), Number(2.0));
    EXPECT_EQ(agent.getfont(), font);
    EXPECT_EQ(agent.getcolor(), ColorValue("black"));
    EXPECT_EQ(agent.getbodycolor(), ColorValue(""));
    EXPECT_EQ(agent.getfillcolor(), ColorValue(""));
    EXPECT_EQ(shapeItem(agent), item);
    EXPECT_EQ(agent.getitems(), 0);
    EXPECT_FALSE(std::filesystem::exists("/tmp/zib-agent-x"));
}

TEST_F(Agent, NumbersThatAreNotNumbersFailWithTheOrdinaryConversionError) {
    Zib agent(pool);
    EXPECT_THROW(agent.setspeed("fast"), std::invalid_argument);
    EXPECT_THROW(agent.setwidth("wide"), std::invalid_argument);
    EXPECT_THROW(agent.setshape("bad", ShapePoints{{0, 0}, {"x", 1}}), std::invalid_argument);
    EXPECT_EQ(refusal([&] { agent.setshape("bad"); }), "There is no shape named bad")
        << "nothing registered";
    // The message names the operation and the argument; the old value stays.
    const Font font = agent.getfont();
    const std::pair<std::function<void()>, std::string> named[] = {
        {[&] { agent.setfont("Helvetica", "bold", "14"); },
         "setfont(): the size 'bold' is no number"},
        {[&] {
             agent.setfont({"Helvetica", "big"});
         },
         "setfont(): the size 'big' is no number"},
        {[&] { agent.setspeed("fast"); }, "setspeed(): the speed 'fast' is no number"},
        {[&] { agent.setwidth("wide"); }, "setwidth(): the width 'wide' is no number"},
        {[&] { agent.setborderwidth("thin"); }, "setborderwidth(): the width 'thin' is no number"},
    };
    for (const auto& [call, message] : named) {
        try {
            call();
            ADD_FAILURE() << message << ": accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    EXPECT_EQ(agent.getfont(), font);
    EXPECT_EQ(agent.getspeed(), Number(2.0));
    EXPECT_EQ(agent.getwidth(), 2);
    EXPECT_EQ(agent.getborderwidth(), 2);
}

TEST_F(Agent, WidthsAndSpeedsFollowTheirRules) {
    Zib agent(pool);
    agent.setwidth(1.9);
    EXPECT_EQ(agent.getwidth(), 1);
    agent.setwidth("3");
    EXPECT_EQ(agent.getwidth(), 3);
    agent.setborderwidth(-0.5);
    EXPECT_EQ(agent.getborderwidth(), 0);
    EXPECT_EQ(option(shapeItem(agent), "-outline"), "") << "no outline without a border";
    for (const Number& speed : {Number(0.99), Number(10.01), Number("5")}) {
        agent.setspeed(speed);
        EXPECT_EQ(agent.getspeed(), Number(speed.toDouble()));
    }
    agent.setspeed("MAX");
    EXPECT_EQ(agent.getspeed(), Number("max"));
    agent.setway(0.00005);
    EXPECT_EQ(agent.getway(), 0.0);
}

TEST_F(Agent, ColoursAreKeptAsGivenAndShownOnTheShape) {
    Zib agent(pool);
    agent.setcolor({1.0, 0.5, 0});
    agent.setbodycolor("#0F0");
    EXPECT_EQ(agent.getcolor(), (ColorValue{1.0, 0.5, 0}));
    EXPECT_EQ(agent.getbodycolor(), ColorValue("#0F0"));
    EXPECT_EQ(option(shapeItem(agent), "-outline"), "#ff8000");
    EXPECT_EQ(option(shapeItem(agent), "-fill"), "#00ff00");
    agent.setcolor();
    EXPECT_EQ(option(shapeItem(agent), "-outline"), "");

    // Three components stand for a colour wherever one is accepted.
    agent.setcolor(255, 0, 0);
    agent.setbodycolor(0, 0.5, 1.0);
    agent.setfillcolor(1.0, 1, 1);
    EXPECT_EQ(agent.getcolor(), (ColorValue{255, 0, 0}));
    EXPECT_EQ(agent.getbodycolor(), (ColorValue{0, 0.5, 1.0}));
    EXPECT_EQ(agent.getfillcolor(), (ColorValue{1.0, 1, 1}));
    EXPECT_EQ(option(shapeItem(agent), "-outline"), "#ff0000");
    EXPECT_EQ(option(shapeItem(agent), "-fill"), "#0080ff");
    EXPECT_EQ(refusal([&] { agent.setfillcolor(300, 0, 0); }), "300, 0, 0 is no valid color");
    EXPECT_EQ(refusal([&] { agent.setcolor({300, 0, 0}); }), "(300, 0, 0) is no valid color");
    EXPECT_EQ(agent.getfillcolor(), (ColorValue{1.0, 1, 1}));
}

TEST_F(Agent, ShapesAreRegisteredSelectedAndShared) {
    Zib agent(pool);
    agent.turnto(90);
    const long long arrow = shapeItem(agent);
    agent.setshape("arrow");
    EXPECT_EQ(shapeItem(agent), arrow) << "the current shape again does nothing";
    agent.setshape("cross");
    EXPECT_NE(shapeItem(agent), arrow);
    EXPECT_EQ(agent.getangle(), 90);
    EXPECT_EQ(agent.getsize().first, agent.getsize().second);
    EXPECT_GE(agent.getsize().first, 22) << "20 px and the outline";

    agent.setshape("tri", {0, 0}, {10, 0}, std::pair{0, 10});
    std::vector<double> oneByOne = coords(shapeItem(agent));
    agent.setshape({"tri", ShapeData(ShapePoints{{0, 0}, {10, 0}, {0, 10}})});
    EXPECT_EQ(coords(shapeItem(agent)), oneByOne);
    agent.setshape("tri", ShapePoints{{0, 0}, {20, 0}, {0, 20}});
    EXPECT_EQ(agent.getsize().first, agent.getsize().second);
    EXPECT_GT(agent.getsize().first, 20) << "registering a name again replaces its points";

    Zib other(pool);
    other.setshape("tri");
    EXPECT_EQ(fields(other).shapetype, "polygon");
    auto names = agent.getshapes();
    for (const char* name : {"arrow", "cross", "turtle", "zib", "tri"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

TEST_F(Agent, ShapePointsLieRightOfAndBelowTheAgentAtHeadingZero) {
    Zib agent(pool);
    agent.setborderwidth(0);
    agent.setshape("square", ShapePoints{{0, 0}, {14, 0}, {14, 14}, {0, 14}});
    EXPECT_EQ(coords(shapeItem(agent)),
              (std::vector<double>{200, 150, 214, 150, 214, 164, 200, 164}));
}

TEST_F(Agent, ImageShapeIsCentredOnTheAgent) {
    testing::TempDir dir;
    testing::writeGif(*pool.app(), dir.file("dot.gif"), 6, 4, "#ff0000");
    Zib agent(pool);
    agent.setshape("picture", dir.file("dot.gif"));
    EXPECT_EQ(fields(agent).shapetype, "image");
    EXPECT_EQ(type(shapeItem(agent)), "image");
    EXPECT_EQ(coords(shapeItem(agent)), (std::vector<double>{200, 150}));
    EXPECT_EQ(testing::pixelAt(pool, 200, 150), (testing::Pixel{255, 0, 0}));
}

// Shape names are shared by all agents: when one registers a name anew as the other kind, the
// agents that use the name follow what it stands for now.
TEST_F(Agent, AgentsFollowTheirShapeNameWhenItIsRegisteredAsTheOtherKind) {
    testing::TempDir dir;
    testing::writeGif(*pool.app(), dir.file("dot.gif"), 6, 4, "#ff0000");
    const ShapePoints triangle{{0, 0}, {10, 0}, {0, 10}};
    Zib user(pool), still(pool), registrar(pool, false);
    still.setanimate(false);
    user.setshape("swap", triangle);
    still.setshape("swap");

    registrar.setshape("swap", dir.file("dot.gif"));
    user.setvisible(false);
    EXPECT_NO_THROW(user.setvisible(true));
    EXPECT_EQ(type(shapeItem(user)), "image");
    EXPECT_NO_THROW(user.setcolor("blue"));
    for (Zib* agent : {&user, &still}) {
        EXPECT_NO_THROW(agent->stamp());
        EXPECT_EQ(type(agent->getlastitem()), "image");
    }

    registrar.setshape("swap", triangle);
    for (Zib* agent : {&user, &still}) {
        EXPECT_NO_THROW(agent->stamp());
        EXPECT_EQ(type(agent->getlastitem()), "polygon");
        EXPECT_EQ(option(agent->getlastitem(), "-fill"), "") << "the body colour: none";
    }
    EXPECT_EQ(type(shapeItem(user)), "polygon");
    EXPECT_EQ(option(shapeItem(user), "-outline"), "#0000ff");
    EXPECT_EQ(fields(user).shapetype, "polygon");
}

TEST_F(Agent, AnimationOffKeepsTheWishToBeVisible) {
    Zib agent(pool);
    agent.setanimate(false);
    EXPECT_FALSE(agent.getvisible());
    EXPECT_EQ(shapeItem(agent), 0);
    agent.setvisible(true);
    EXPECT_FALSE(agent.getvisible());
    agent.jumpto(30, 40, false);
    agent.turnto(45);
    agent.setanimate(true);
    EXPECT_TRUE(agent.getvisible());
    EXPECT_EQ(agent.getpos(), (Point{30, 40}));
    // The arrow's tip lies 10 px ahead at 45 degrees, up and to the right on screen.
    const std::vector<double> points = coords(shapeItem(agent));
    EXPECT_NEAR(points.at(2), 230 + 10 * std::cos(45 * Zib::PI180), 1e-9);
    EXPECT_NEAR(points.at(3), 110 - 10 * std::sin(45 * Zib::PI180), 1e-9);
}

TEST_F(Agent, FontsKeepWhatIsNotGivenAndReportWhatTkProvides) {
    Zib agent(pool);
    agent.setfont({"Courier"});
    EXPECT_EQ(agent.getfont().size, 12);
    EXPECT_EQ(agent.getfont().style, "bold");
    agent.setfont("Courier", 10.5, "ITALIC");
    // Tk provides the size the system's font gives for 11 points (on Windows 12 for 11 points).
    const long long eleven =
        pool.app()->call({"font", "actual", "Courier 11 italic", "-size"}).toInt();
    EXPECT_EQ(agent.getfont().size, eleven) << "halves away from zero";
    EXPECT_EQ(agent.getfont().style, "italic");
    agent.setfont({"Courier", 14, "BOLDitalic"});
    EXPECT_EQ(agent.getfont().style, "bolditalic");
    agent.setfont("Courier", std::nullopt, "");
    EXPECT_EQ(agent.getfont().style, "bolditalic") << "an empty style keeps the style";
    const std::vector<std::string> fonts = agent.getfonts();
    EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end()));
    EXPECT_FALSE(fonts.empty());
}

TEST_F(Agent, HandlesShareOneAgentThatOutlivesThem) {
    Zib first(pool);
    Zib copy = first;
    copy.setspeed("max");
    copy.move(30);
    EXPECT_EQ(first.getpos(), (Point{30, 0}));
    {
        Zib scoped(pool);
        scoped.setspeed("max");
        scoped.move(-20);
    }
    ASSERT_EQ(pool.getzibs().size(), 2u);
    Zib survivor = pool.getzibs()[1];
    EXPECT_EQ(survivor.getitems(), 1) << "its drawing is still there";
    EXPECT_EQ(survivor.getpos(), (Point{-20, 0}));
}

class Derived : public Zib {
  public:
    explicit Derived(Pool& pool) : Zib(pool, false) {
        setcolor("red");
        setshape("cross");
        setspeed("max");
        jumpto(50, 50, false);
        turnto(30);
    }
};

TEST_F(Agent, CloneIsAPlainAgentAtTheOriginWithTheSameSettings) {
    Derived original(pool);
    original.setvisible(true);
    Zib copy = original.clone();
    EXPECT_EQ(copy.getpos(), (Point{0, 0}));
    EXPECT_EQ(copy.getangle(), 0);
    EXPECT_EQ(copy.getcolor(), ColorValue("red"));
    EXPECT_EQ(copy.getshape(), "cross");
    EXPECT_EQ(copy.getspeed(), Number("max"));
    EXPECT_TRUE(copy.getvisible());
    EXPECT_EQ(copy.getitems(), 0);
    EXPECT_EQ(pool.getzibs().size(), 2u);
}

TEST_F(Agent, ExitRemovesEverythingAndEveryLaterCallFails) {
    Zib agent(pool);
    Zib other(pool);
    agent.setspeed("max");
    agent.move(20);
    agent.dot();
    agent.exit();
    EXPECT_EQ(allItems(), (std::vector<long long>{1, shapeItem(other)}));
    EXPECT_EQ(pool.getzibs(), std::vector<Zib>{other});
    EXPECT_THROW(agent.move(10), ZibError);
    EXPECT_THROW(agent.getpos(), ZibError);
    EXPECT_THROW(agent.exit(), ZibError);
    EXPECT_THROW(agent.clone(), ZibError);
    EXPECT_EQ(allItems(), (std::vector<long long>{1, shapeItem(other)}));
}

}  // namespace
}  // namespace zib
