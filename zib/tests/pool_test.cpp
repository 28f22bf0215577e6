#include "zib/pool.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tk_test_support.hpp"
#include "zib/agent.hpp"
#include "zib/constants.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib {
namespace {

using testing::Pixel;

long long winfo(Pool& pool, const char* what, const std::string& window) {
    return pool.app()->call({"winfo", what, window}).toInt();
}

std::vector<double> coordsOf(Pool& pool, long long item) {
    std::vector<double> coords;
    for (const tk::Obj& value : pool.canvas({"coords", item}).elements()) {
        coords.push_back(value.toDouble());
    }
    return coords;
}

TEST(Pool, DefaultsGiveA400By300WhiteWindowAtTopLeftWithTheOriginInTheMiddle) {
    Pool pool;
    EXPECT_EQ(pool.getwidth(), 400);
    EXPECT_EQ(pool.getheight(), 300);
    EXPECT_EQ(pool.gettitle(), "The Pool");
    EXPECT_EQ(pool.getbgcolor(), ColorValue("white"));
    EXPECT_EQ(pool.getbgimage(), "");
    EXPECT_TRUE(pool.getzibs().empty());
    EXPECT_FALSE(pool.getaction());
    EXPECT_EQ(testing::frameOf(*pool.app(), ".").x, 0);
    EXPECT_EQ(testing::frameOf(*pool.app(), ".").y, 0);
    EXPECT_EQ(pool._dx(), 200);
    EXPECT_EQ(pool._dy(), 150);
    EXPECT_EQ(coordsOf(pool, 1), (std::vector<double>{200, 150})) << "item 1 centred";
    EXPECT_EQ(pool.app()->call({"focus", "-lastfor", "."}).str(), pool.path());
    EXPECT_EQ(testing::pixelAt(pool, 10, 10), (Pixel{255, 255, 255}));
}

struct SizeCase {
    std::optional<int> width, height;
    int expectedWidth, expectedHeight;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.expectedWidth << "x" << c.expectedHeight;
}

class PoolSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PoolSize, FollowsTheGivenSizeWithZeroAsAbsent) {
    const SizeCase& c = GetParam();
    Pool pool({.width = c.width, .height = c.height});
    EXPECT_EQ(pool.getwidth(), c.expectedWidth);
    EXPECT_EQ(pool.getheight(), c.expectedHeight);
    EXPECT_EQ(pool._dx(), c.expectedWidth / 2.0);
    EXPECT_EQ(pool._dy(), c.expectedHeight / 2.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PoolSize,
                         ::testing::Values(SizeCase{500, std::nullopt, 500, 300},
                                           SizeCase{0, 200, 400, 200},
                                           SizeCase{301, 151, 301, 151}));

class PoolImage : public ::testing::Test {
  protected:
    void SetUp() override {
        auto app = tk::App::current();
        testing::writeGif(*app, red, 40, 20, "#ff0000");
        testing::writeGif(*app, blue, 10, 10, "#0000ff");
    }
    testing::TempDir dir;
    std::string red = dir.file("red.gif");
    std::string blue = dir.file("blue.gif");
};

TEST_F(PoolImage, ImageAndSizeGiveThatSizeWithTheImageCentred) {
    Pool pool({.width = 300, .height = 200, .bgimage = red});
    EXPECT_EQ(pool.getwidth(), 300);
    EXPECT_EQ(pool.getheight(), 200);
    EXPECT_EQ(pool.getbgimage(), red);
    // The 40 x 20 image covers x 130..169 and y 90..109 around the centre (150, 100).
    const Pixel red{255, 0, 0}, white{255, 255, 255};
    EXPECT_EQ(testing::pixelAt(pool, 130, 90), red);
    EXPECT_EQ(testing::pixelAt(pool, 169, 109), red);
    EXPECT_EQ(testing::pixelAt(pool, 129, 100), white);
    EXPECT_EQ(testing::pixelAt(pool, 170, 100), white);
    EXPECT_EQ(testing::pixelAt(pool, 150, 89), white);
    EXPECT_EQ(testing::pixelAt(pool, 150, 110), white);
}

// Wider than the least width the system gives a window with a title bar (about 110 px on
// Windows), so that the image alone sizes it.
TEST_F(PoolImage, ImageAloneGivesTheImagesSize) {
    const std::string wide = dir.file("wide.gif");
    testing::writeGif(*tk::App::current(), wide, 160, 30, "#ff0000");
    Pool pool({.bgimage = wide});
    EXPECT_EQ(pool.getwidth(), 160);
    EXPECT_EQ(pool.getheight(), 30);
}

TEST_F(PoolImage, ChangingTheImageReplacesItem1AndTheSameFileIsNotReadAgain) {
    Pool pool({.width = 150, .height = 100});
    pool.setbgimage(red);
    EXPECT_EQ(testing::pixelAt(pool, 76, 51), (Pixel{255, 0, 0}));
    EXPECT_EQ(pool.getwidth(), 150) << "only the first image sizes the canvas";

    testing::writeGif(*pool.app(), red, 40, 20, "#00ff00");  // a re-read would show green
    const std::uint64_t updates = pool.app()->counters().updates;
    pool.setbgimage(red);
    EXPECT_EQ(pool.app()->counters().updates, updates) << "no update after the same file";
    EXPECT_EQ(testing::pixelAt(pool, 76, 51), (Pixel{255, 0, 0}));

    pool.setbgimage(blue);
    EXPECT_EQ(testing::pixelAt(pool, 76, 51), (Pixel{0, 0, 255}));
    EXPECT_EQ(pool.canvas({"find", "all"}).str(), "1");
}

TEST_F(PoolImage, RemovingTheImageTwiceDoesNothingTheSecondTime) {
    Pool pool({.width = 100, .height = 100, .bgimage = blue});
    pool.setbgimage(std::nullopt);
    EXPECT_EQ(pool.getbgimage(), std::nullopt);
    EXPECT_EQ(testing::pixelAt(pool, 51, 51), (Pixel{255, 255, 255}));
    const std::uint64_t updates = pool.app()->counters().updates;
    pool.setbgimage(std::nullopt);
    EXPECT_EQ(pool.app()->counters().updates, updates);
}

TEST_F(PoolImage, UnreadableFileIsAToolkitErrorAndChangesNothing) {
    Pool pool({.bgimage = blue});
    for (const std::string& bad : {dir.file("missing.gif"), dir.path(),
                                   std::string("x]; exec touch ") + dir.file("ran") + "; ["}) {
        EXPECT_THROW(pool.setbgimage(bad), TkError) << bad;
        EXPECT_EQ(pool.getbgimage(), blue);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("ran")));
    EXPECT_THROW(Pool({.bgimage = dir.file("missing.gif")}), TkError);
}

TEST(PoolBackground, KeepsTheCallersFormAndShowsTheColour) {
    Pool pool;
    pool.setbgcolor("#F00");
    EXPECT_EQ(pool.getbgcolor(), ColorValue("#F00"));
    EXPECT_EQ(testing::pixelAt(pool, 10, 10), (Pixel{255, 0, 0}));
    pool.setbgcolor({0, 0.5, 1.0});
    EXPECT_EQ(pool.getbgcolor(), (ColorValue{0, 0.5, 1.0}));
    EXPECT_EQ(pool.canvas({"cget", "-background"}).str(), "#0080ff");
    pool.setbgcolor(1.0, 0.5, 0.0);
    EXPECT_EQ(pool.getbgcolor(), (ColorValue{1.0, 0.5, 0.0}));
    EXPECT_EQ(testing::pixelAt(pool, 10, 10), (Pixel{255, 128, 0}));
    pool.setbgcolor("");
    EXPECT_EQ(pool.getbgcolor(), ColorValue("white"));
}

TEST(PoolBackground, RefusedColourLeavesTheOldOne) {
    Pool pool({.bgcolor = "blue"});
    for (const char* bad :
         {"reed", "red]; exec touch /tmp/zib-bg-x; [", "$env(HOME)", "{", "\\", "%W"}) {
        try {
            pool.setbgcolor(bad);
            ADD_FAILURE() << bad;
        } catch (const ZibError& error) {
            EXPECT_EQ(error.what(), std::string("'") + bad + "' is no valid color");
        }
        EXPECT_EQ(pool.getbgcolor(), ColorValue("blue"));
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/zib-bg-x"));
    EXPECT_THROW(Pool({.bgcolor = "reed"}), ZibError);
}

TEST(PoolBackground, ColourChangedOnTheCanvasItselfIsReportedFromThenOn) {
    Pool pool({.bgcolor = "#00F"});
    pool.canvas({"configure", "-background", "yellow"});
    EXPECT_EQ(pool.getbgcolor(), ColorValue("yellow"));
}

TEST(PoolWindow, TitleAndCursorTakeHostileTextAsPlainText) {
    Pool pool;
    const std::string title = "red]; exec touch /tmp/zib-title-x; [ $x {\\ %W";
    pool.settitle(title);
    EXPECT_EQ(pool.gettitle(), title);
    pool.setcursor("hand1");
    EXPECT_EQ(pool.getcursor(), "hand1");
    for (const char* bad : {"nosuchcursor", "hand1]; exec touch /tmp/zib-cursor-x; [", "{", "%W"}) {
        EXPECT_NO_THROW(pool.setcursor(bad));
        EXPECT_EQ(pool.getcursor(), "hand1");
    }
    pool.setcursor("");
    EXPECT_EQ(pool.getcursor(), "");
    EXPECT_FALSE(std::filesystem::exists("/tmp/zib-title-x"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/zib-cursor-x"));
}

TEST(PoolWindow, NotResizableWhenAsked) {
    Pool pool({.resizable = false});
    EXPECT_EQ(pool.app()->call({"wm", "resizable", "."}).str(), "0 0");
}

TEST(PoolWindow, ResolutionIsTheMeanDotsPerInch) {
    Pool pool;
    auto metric = [&](const char* what) { return static_cast<double>(winfo(pool, what, ".")); };
    double h = metric("screenwidth") / (metric("screenmmwidth") / 25.4);
    double v = metric("screenheight") / (metric("screenmmheight") / 25.4);
    EXPECT_EQ(pool.getresolution(), std::lround((h + v) / 2));
}

struct Placement {
    std::string name;
    // Expected frame corner from screen size, canvas widget size and frame size.
    std::function<long long(long long sw, long long w, long long framed)> x;
    std::function<long long(long long sh, long long h, long long framed)> y;
};

void PrintTo(const Placement& placement, std::ostream* out) {
    *out << '"' << placement.name << '"';
}

// Each gets the screen's size, the canvas widget's size and the frame's size: a centred window
// is placed by its canvas's size, a window at the far edge ends there with its frame.
auto zero = [](long long, long long, long long) { return 0LL; };
auto centre = [](long long s, long long w, long long) { return (s - w) / 2; };
auto far = [](long long s, long long, long long framed) { return s - framed; };

class PoolPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(PoolPlacement, PlacesTheWindowByNameInAnyCase) {
    Pool pool({.width = 200, .height = 100, .pos = GetParam().name});
    pool.app()->update();
    long long sw = winfo(pool, "screenwidth", "."), sh = winfo(pool, "screenheight", ".");
    long long w = winfo(pool, "width", pool.path()), h = winfo(pool, "height", pool.path());
    const testing::Frame frame = testing::frameOf(*pool.app(), ".");
    EXPECT_EQ(frame.x, GetParam().x(sw, w, frame.width));
    EXPECT_EQ(frame.y, GetParam().y(sh, h, frame.height));
}

INSTANTIATE_TEST_SUITE_P(
    Names, PoolPlacement,
    ::testing::Values(Placement{"topleft", zero, zero}, Placement{"top", centre, zero},
                      Placement{"topright", far, zero}, Placement{"left", zero, centre},
                      Placement{"center", centre, centre}, Placement{"CENTER", centre, centre},
                      Placement{"right", far, centre}, Placement{"bottomleft", zero, far},
                      Placement{"Bottom", centre, far}, Placement{"bottomright", far, far},
                      Placement{"middle", zero, zero}, Placement{"", zero, zero}),
    [](const auto& info) {
        return info.param.name.empty() ? std::string("empty") : info.param.name;
    });

TEST(PoolEmbedded, LeavesWindowAndLoopToTheCaller) {
    auto app = tk::App::current();
    app->call({"toplevel", ".host"});
    app->call({"wm", "title", ".host", "Host"});
    Pool pool({.root = ".host", .title = "ignored"});
    EXPECT_EQ(pool.getwidth(), 1 - testing::reportMargin())
        << "a canvas not yet laid out measures 1 px";
    EXPECT_EQ(pool.gettitle(), std::nullopt);
    pool.settitle("also ignored");
    EXPECT_EQ(app->call({"wm", "title", ".host"}).str(), "Host");
    pool.close();
    pool.ready();  // returns at once: the caller runs the loop
    EXPECT_TRUE(app->call({"winfo", "exists", pool.path()}).toBool());

    app->call({"pack", pool.path()});
    EXPECT_EQ(pool.getwidth(), 400);
    EXPECT_EQ(pool._dx(), 200) << "the caller's layout re-centres the origin";
    EXPECT_EQ(coordsOf(pool, 1), (std::vector<double>{200, 150}));
}

// Text given to canvas() never runs as a script, so nothing may make the canvas store one:
// its event bindings and scroll commands are refused, in every spelling Tk accepts.
TEST(PoolCanvas, RefusesWhatWouldStoreAScriptAndPointsToListen) {
    Pool pool;
    const std::string script = "set ::ran 1; list";  // the scroll commands append numbers
    const std::string bindMessage =
        "canvas() stores no scripts, so it takes no bind; handle events with listen()";
    struct Case {
        std::vector<tk::Word> words;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"bind", 1, "<Button-1>", script}, bindMessage},
        {{"bi", "all", "<Motion>", script}, bindMessage},
        {{"configure", "-xscrollcommand", script},
         "canvas() stores no scripts, so it takes no -xscrollcommand; handle events with "
         "listen()"},
        {{"conf", "-background", "red", "-yscrollc", script},
         "canvas() stores no scripts, so it takes no -yscrollcommand; handle events with "
         "listen()"},
    };
    for (const Case& c : cases) {
        try {
            pool.canvas(c.words);
            ADD_FAILURE() << c.message;
        } catch (const ZibError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    EXPECT_EQ(pool.canvas({"cget", "-yscrollcommand"}).str(), "");
    EXPECT_EQ(pool.canvas({"cget", "-background"}).str(), "#ffffff") << "refused as a whole";
    pool.app()->call({"event", "generate", pool.path(), "<Button-1>", "-x", 200, "-y", 150});
    pool.app()->call({"event", "generate", pool.path(), "<Motion>", "-x", 201, "-y", 150});
    pool.canvas({"xview", "moveto", 0.5});
    pool.app()->update();
    EXPECT_FALSE(pool.app()->call({"info", "exists", "::ran"}).toBool());
    // What stores no script goes through as before.
    pool.canvas({"configure", "-xscrollincrement", 5, "-background", "blue"});
    EXPECT_EQ(pool.canvas({"cget", "-xscrollincrement"}).str(), "5");
    EXPECT_EQ(pool.canvas({"find", "all"}).str(), "1");
}

TEST(PoolAgents, GetzibsIsACopyInCreationOrder) {
    Pool pool;
    Zib first(pool), second(pool);
    std::vector<Zib> zibs = pool.getzibs();
    ASSERT_EQ(zibs.size(), 2u);
    EXPECT_EQ(zibs[0], first);
    EXPECT_EQ(zibs[1], second);
    zibs.erase(zibs.begin());
    EXPECT_EQ(pool.getzibs().size(), 2u);
    first.exit();
    EXPECT_EQ(pool.getzibs(), std::vector<Zib>{second});
}

// Colours stop resolving when the registered pool closes: an agent whose construction fails
// for it leaves neither a half-made agent in the registry nor its shape on the canvas.
TEST(PoolAgents, AFailedConstructionLeavesNoAgentAndNoItem) {
    Pool pool;
    Pool registered;
    registered.close();
    try {
        Zib agent(pool);
        ADD_FAILURE() << "the agent was made";
    } catch (const ZibError& error) {
        EXPECT_EQ(error.what(), std::string("'black' is no valid color"));
    }
    EXPECT_TRUE(pool.getzibs().empty());
    EXPECT_EQ(pool.canvas({"find", "all"}).str(), "1");
    EXPECT_FALSE(pool.getaction());
    Pool again;  // colours resolve again
    Zib agent(pool);
    EXPECT_EQ(pool.getzibs(), std::vector<Zib>{agent});
}

TEST(PoolOrigin, StaysInTheMiddleWhenTheWindowGrowsButNotWhileAgentsAct) {
    Pool pool({.width = 200, .height = 100});
    pool.canvas({"create", "line", pool._dx(), pool._dy(), pool._dx() + 10, pool._dy()});  // item 2
    pool.app()->call({"wm", "geometry", ".",
                      std::to_string(300 + testing::reportMargin()) + "x" +
                          std::to_string(200 + testing::reportMargin())});
    pool.app()->update();
    EXPECT_EQ(pool._dx(), 150);
    EXPECT_EQ(pool._dy(), 100);
    EXPECT_EQ(coordsOf(pool, 2), (std::vector<double>{150, 100, 160, 100}))
        << "items keep pool coordinates";

    pool._setaction(true);
    pool.app()->call({"wm", "geometry", ".",
                      std::to_string(400 + testing::reportMargin()) + "x" +
                          std::to_string(300 + testing::reportMargin())});
    pool.app()->update();
    EXPECT_EQ(pool._dx(), 150) << "no re-centring under an acting agent";
    pool._setaction(false);
    pool._rearrange();
    EXPECT_EQ(pool._dx(), 200);
    EXPECT_EQ(coordsOf(pool, 2), (std::vector<double>{200, 150, 210, 150}));
}

// A pool whose options are refused is never made, so no destructor would take its window away.
TEST(PoolLifecycle, ARefusedConstructionLeavesNoWindowBehind) {
    const std::string missing = "/nonexistent/zib/missing.gif";
    {
        // The first pool takes the main window: nothing of the application may stay on screen.
        EXPECT_THROW(Pool({.bgcolor = "nocolor"}), ZibError);
        EXPECT_EQ(tk::App::live(), nullptr);
        EXPECT_THROW(Pool({.bgimage = missing}), TkError);
        EXPECT_EQ(tk::App::live(), nullptr);
    }
    Pool first;
    tk::App& app = *first.app();
    app.call({"frame", ".host"});
    const std::string windows = app.call({"winfo", "children", "."}).str();
    EXPECT_THROW(Pool({.bgimage = missing}), TkError);
    EXPECT_THROW(Pool({.width = 100, .bgcolor = "nocolor"}), ZibError);
    EXPECT_THROW(Pool({.root = ".host", .bgcolor = "#12"}), ZibError);
    EXPECT_EQ(app.call({"winfo", "children", "."}).str(), windows);
    EXPECT_EQ(app.call({"winfo", "children", ".host"}).str(), "");
}

TEST(PoolLifecycle, CloseButtonEndsTheEventLoop) {
    Pool pool;
    testing::Watchdog watchdog(*pool.app(), 10000);
    tk::Command press =
        testing::afterIdle(*pool.app(), [&] { testing::sendCloseRequest(*pool.app(), "."); });
    pool.ready();
    EXPECT_FALSE(pool.app()->hasMainWindow());
    EXPECT_THROW(pool.getwidth(), TkError);
}

TEST(PoolLifecycle, CloseFromAHandlerEndsTheEventLoop) {
    Pool pool;
    testing::Watchdog watchdog(*pool.app(), 10000);
    tk::Command close = testing::afterIdle(*pool.app(), [&] { pool.close(); });
    pool.ready();
    EXPECT_FALSE(pool.app()->hasMainWindow());
}

TEST(PoolLifecycle, DestroyingThePoolEndsItsAgents) {
    auto pool = std::make_unique<Pool>();
    Zib agent(*pool);
    pool.reset();
    EXPECT_THROW(agent.getactive(), ZibError);
}

// Every update runs handlers, and a handler may destroy the very pool whose operation runs
// that update. At whichever update of the operation it happens, the operation finds out and
// ends quietly, touching nothing of the destroyed pool.
TEST(PoolLifecycle, APoolDestroyedByAHandlerInAnyUpdateEndsTheOperationQuietly) {
    struct Case {
        const char* name;
        bool shown;  // whether the agent is visible before
        std::function<void(Pool&, Zib&)> run;
    };
    const std::vector<Case> cases = {
        {"getwidth", false, [](Pool& pool, Zib&) { pool.getwidth(); }},
        {"getheight", false, [](Pool& pool, Zib&) { pool.getheight(); }},
        {"_rearrange", false, [](Pool& pool, Zib&) { pool._rearrange(); }},
        {"resize", false,
         [](Pool& pool, Zib&) {
             tk::App& app = *pool.app();
             app.call({"wm", "geometry", ".", "502x402"});
             app.update();
         }},
        {"show", false, [](Pool&, Zib& agent) { agent.setvisible(true); }},
        {"hide", true, [](Pool&, Zib& agent) { agent.setvisible(false); }},
        {"setshape", true, [](Pool&, Zib& agent) { agent.setshape("turtle"); }},
        {"setborderwidth", true, [](Pool&, Zib& agent) { agent.setborderwidth(5); }},
    };
    for (const Case& c : cases) {
        std::uint64_t updates = 0;
        {
            Pool pool;
            Zib agent(pool, c.shown);
            const std::uint64_t before = pool.app()->counters().updates;
            c.run(pool, agent);
            updates = pool.app()->counters().updates - before;
        }
        ASSERT_GT(updates, 0u) << c.name;
        for (std::uint64_t nth = 1; nth <= updates; ++nth) {
            auto pool = std::make_unique<Pool>();
            Zib agent(*pool, c.shown);
            testing::AtUpdate destroy(pool->app(), static_cast<int>(nth), [&] { pool.reset(); });
            EXPECT_NO_THROW(c.run(*pool, agent)) << c.name << " at update " << nth;
            EXPECT_FALSE(pool) << c.name << " at update " << nth;
            EXPECT_THROW(agent.getx(), ZibError) << "the pool's end ends its agents";
        }
    }
}

// The platform table: what the pool reports of its size, and the clock of `_timecounter`. Each
// suite runs on its own system only (cmake/platform_tests.cmake).

TEST(PoolLinux, ReportedSizeIsTheWidgetSizeMinusTwoAndTheClockTheWallClock) {
    ASSERT_TRUE(OS_LINUX);
    EXPECT_FALSE(OS_WINDOWS);
    Pool pool({.width = 400, .height = 300});
    EXPECT_EQ(winfo(pool, "width", pool.path()), 402) << "the canvas and its 1 px ring";
    EXPECT_EQ(pool.getwidth(), 400);
    EXPECT_EQ(pool.getheight(), 300);
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(Pool::_timecounter(), now, 5.0);
}

TEST(PoolWindows, ReportedSizeIsTheWidgetSizeMinusFourAndTheClockTheProcessClock) {
    ASSERT_TRUE(OS_WINDOWS);
    EXPECT_FALSE(OS_LINUX);
    Pool pool({.width = 400, .height = 300});
    EXPECT_EQ(winfo(pool, "width", pool.path()), 404) << "the canvas and its 2 px ring";
    EXPECT_EQ(pool.getwidth(), 400);
    EXPECT_EQ(pool.getheight(), 300);
    // Seconds elapsed since the clock's first reading in this process, finer than a millisecond.
    const double first = Pool::_timecounter();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 600.0) << "not the wall clock";
    double later = first;
    while (later == first) {
        later = Pool::_timecounter();
    }
    EXPECT_LT(later - first, 0.001);
}

}  // namespace
}  // namespace zib
