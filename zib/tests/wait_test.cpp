#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "input.hpp"
#include "platform.hpp"
#include "tk_test_support.hpp"
#include "zib/tk/tk_error.hpp"

// The agent's wait lets nothing run while it waits, sleeps rather than spins, and measures its
// time on a clock that setting the system clock cannot move. The system clock is moved through
// the platform's seam, as a test cannot set the real one.
namespace zib {
namespace {

using Clock = std::chrono::steady_clock;

class Wait : public testing::PoolFixture {
  protected:
    Wait() {
        platform::testing::observeSleeps([this] {
            if (sleeps++ == 0 && atFirstSleep) {
                atFirstSleep();
            }
        });
    }
    ~Wait() override {
        platform::testing::observeSleeps({});
        platform::testing::shiftClock(-shifted);
    }
    void shiftClock(double seconds) {
        platform::testing::shiftClock(seconds);
        shifted += seconds;
    }
    // The milliseconds a wait of the agent lasted on the steady clock.
    double timedWait(double ms) {
        const Clock::time_point start = Clock::now();
        agent.wait(ms);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    Zib agent{pool, false};
    int sleeps = 0;
    std::function<void()> atFirstSleep;  // runs while the wait sleeps for the first time
    double shifted = 0;
};

TEST_F(Wait, RunsNoHandlerOfATimerOrOfAKeyThatArrivesMeanwhile) {
    std::vector<std::string> ran;
    pool.listen("<Key>", [&](const PoolEvent&) { ran.push_back("key"); });
    testing::focusCanvas(pool);
    tk::Command timer = testing::afterIdle(*pool.app(), [&] { ran.push_back("timer"); });
    atFirstSleep = [&] { testing::queueEvent(pool, {"<Key>", "-keysym", "a"}); };
    agent.wait(20);
    ASSERT_GE(sleeps, 1);
    EXPECT_EQ(ran, std::vector<std::string>{});
    pool.app()->update();  // both were due and waiting
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"key", "timer"}));
}

// A program that only waits can still be closed: the close request, alone of what arrives, goes
// on within one pause step, the window goes as the event loop would close it, and the wait ends
// as the next use of the window would. Nothing else runs meanwhile. A request for a window of
// another pool, or one that a close handler takes over, waits for the next event pass.
TEST_F(Wait, ACloseRequestMeanwhileClosesThePoolsWindowAndRunsNothingElse) {
    for (bool second : {true, false}) {
        SCOPED_TRACE(second ? "a second window" : "the main window");
        std::unique_ptr<Pool> other = second ? std::make_unique<Pool>() : nullptr;
        Pool& waiting = second ? *other : pool;
        Zib waiter(waiting, false);
        tk::App& app = *waiting.app();
        const std::string window = app.call({"winfo", "toplevel", waiting.path()}).str();
        std::vector<std::string> ran;
        waiting.listen("<Key>", [&](const PoolEvent&) { ran.push_back("key"); });
        testing::focusCanvas(waiting);
        testing::sendCloseRequest(app, window);
        waiting.listen("<Timer>", [&](const PoolEvent&) { ran.push_back("timer"); });
        tk::Command idle = testing::afterIdle(app, [&] { ran.push_back("idle"); });
        testing::queueEvent(waiting, {"<Key>", "-keysym", "a"});

        EXPECT_THROW(waiter.wait(5000), WindowClosedError);
        EXPECT_FALSE(app.windowExists(window));
        EXPECT_EQ(ran, std::vector<std::string>{});
        if (second) {
            EXPECT_TRUE(app.windowExists(pool.path())) << "the other pool's window stays";
            app.update();
            EXPECT_EQ(ran.size(), 2u) << "the timer and the idle handler, due meanwhile";
        }
    }
}

TEST_F(Wait, ACloseRequestOfAnotherWindowIsLeftForTheNextEventPass) {
    tk::App& app = *pool.app();
    Pool second({.title = "Second"});
    Zib waiter(second, false);
    testing::sendCloseRequest(app, ".");
    waiter.wait(100);
    EXPECT_TRUE(app.windowExists(pool.path()));
    app.update();
    EXPECT_FALSE(app.hasMainWindow());
}

TEST_F(Wait, ACloseRequestThatAHandlerTakesOverIsLeftForItsNextEventPass) {
    tk::App& app = *pool.app();
    std::vector<std::string> ran;
    pool.listen("<Close>", [&](const PoolEvent&) { ran.push_back("close"); });
    testing::sendCloseRequest(app, ".");
    agent.wait(100);
    EXPECT_EQ(ran, std::vector<std::string>{});
    EXPECT_TRUE(app.windowExists(pool.path()));
    app.update();
    EXPECT_EQ(ran, std::vector<std::string>{"close"});
}

TEST_F(Wait, ZeroNegativeAndNaNReturnWithoutSleeping) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (double ms :
         {0.0, -0.0, -0.001, -5.0, -infinity, std::numeric_limits<double>::quiet_NaN()}) {
        agent.wait(ms);
    }
    EXPECT_EQ(sleeps, 0);
}

// The only bound on time here is the wait's own promise: it never returns early.
TEST_F(Wait, LastsAtLeastTheTimeAskedFractionsIncluded) {
    for (double ms : {0.05, 0.75, 1.5, 12.25}) {
        EXPECT_GE(timedWait(ms), ms);
    }
    EXPECT_GE(sleeps, 1) << "a wait of milliseconds sleeps rather than keeping a core busy";
}

// Set forward, a clock that the wait measured on would end it at once; set back by an hour, it
// would keep the wait going for that hour, until the test's time-out.
TEST_F(Wait, ASetSystemClockNeitherCutsNorStretchesAWait) {
    for (double step : {3600.0, -3600.0}) {
        sleeps = 0;
        atFirstSleep = [&] { shiftClock(step); };
        const double before = Pool::_timecounter();
        EXPECT_GE(timedWait(30), 30) << step;
        EXPECT_NEAR(Pool::_timecounter() - before, step, 600) << "the clock was set meanwhile";
    }
}

}  // namespace
}  // namespace zib
