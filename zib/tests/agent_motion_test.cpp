/*
 * Checks how agents travel and turn: how many animation steps a call takes, where it ends, and
 * which numbers it refuses. Steps are measured from outside as the difference in the update
 * counter around a call, and callbacks queued beforehand look at the agent in the middle of an
 * animation. Speed, visibility and the animate switch decide how many steps run, so tests set them
 * before reading the counter.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"

namespace zib {
namespace {

using testing::fields;

class Motion : public testing::PoolFixture {};

// Each animation step of a move runs one update; a turn step too.
TEST_F(Motion, MovesTakeOneStepPerThreePixelsStarted) {
    Zib agent(pool);
    agent.setspeed("max");
    struct Case {
        double distance;
        std::uint64_t steps;
    };
    // The count is the whole part of distance / 3, plus 1: 100 gives 33 + 1 = 34, 2.99 gives 0 +
    // 1, and exactly 3 already starts a second step.
    for (const Case& c : {Case{100, 34}, Case{0, 1}, Case{2.99, 1}, Case{3, 2}, Case{300, 101}}) {
        const std::uint64_t before = updates();
        agent.jump(c.distance);
        EXPECT_EQ(updates() - before, c.steps) << c.distance;
    }
    agent.setvisible(false);
    const std::uint64_t before = updates();
    agent.jump(100);
    EXPECT_EQ(updates() - before, 34u) << "a hidden agent walks like a shown one";
}

TEST_F(Motion, TurnsTakeOneStepPerSixDegreesStartedAndLandOnTheHeading) {
    Zib agent(pool);
    // Any count per six degrees needs a speed below max, where the whole turn would be one step.
    agent.setspeed(10);
    struct Case {
        double angle;
        std::uint64_t steps;
    };
    for (const Case& c :
         {Case{5, 1}, Case{6, 2}, Case{90, 16}, Case{360, 61}, Case{-90, 16}, Case{720, 121}}) {
        const double heading = agent.getangle();
        const std::uint64_t before = updates();
        agent.turn(c.angle);
        EXPECT_EQ(updates() - before, c.steps) << c.angle;
        // The added 720 keeps fmod's argument positive, as fmod takes the sign of its first
        // operand: from heading 101, the turn by -90 gives 731 mod 360 = 11.
        EXPECT_NEAR(agent.getangle(), std::fmod(heading + c.angle + 720, 360), 1e-9);
    }
    const std::uint64_t before = updates();
    agent.turnto(agent.getangle());
    EXPECT_EQ(updates() - before, 1u) << "turning to the current heading still takes one step";
    agent.setspeed("max");
    const std::uint64_t beforeMax = updates();
    agent.turn(360);
    EXPECT_EQ(updates() - beforeMax, 1u) << "at speed max a turn is one step";
}

TEST_F(Motion, HiddenOrStillAgentsTurnAtOnce) {
    Zib hidden(pool, false);
    const std::uint64_t before = updates();
    hidden.turn(-450);
    EXPECT_EQ(updates(), before);
    EXPECT_EQ(hidden.getangle(), 270);
}

TEST_F(Motion, TurntoTakesTheShorterWay) {
    Zib agent(pool);
    agent.setspeed(10);
    struct Case {
        double from, to, firstStep;
    };
    // After the first of the steps the heading shows the direction taken; a half turn of
    // exactly 180 degrees is not shortened and takes 31 steps.
    for (const Case& c :
         {Case{350, 10, 355}, Case{10, 190, 10 + 180.0 / 31}, Case{190, 10, 190 - 180.0 / 31}}) {
        // Max speed brings the agent to its starting heading in one step; speed 10 then gives the
        // turn under test several. From 350 to 10 the way is +20 degrees in 4 steps of 5, so the
        // first shows 355. A half turn keeps the sign of to - from.
        agent.setspeed("max");
        agent.turnto(c.from);
        agent.setspeed(10);
        double seen = -1;
        // The command handle must outlive the turn, as destroying it removes the callback from
        // Tcl. The callback runs in the first step's update, and the initial -1 is no heading, so
        // a callback that never ran fails the check.
        tk::Command peek = testing::afterIdle(*pool.app(), [&] { seen = agent.getangle(); });
        agent.turnto(c.to);
        EXPECT_NEAR(seen, c.firstStep, 1e-6) << c.from << " -> " << c.to;
        EXPECT_NEAR(agent.getangle(), c.to, 1e-9);
    }
}

TEST_F(Motion, TurningRotatesTheShapeItemAboutTheAgent) {
    Zib agent(pool);
    agent.setspeed("max");
    agent.jumpto(50, 20, false);
    agent.turn(90);
    const std::vector<double> points = coords(shapeItem(agent));
    // The agent stands at canvas (250, 130), so the tip lies 10 px above it and the base corners
    // 10 px to either side.
    const std::vector<double> expected = {260, 130, 250, 120, 240, 130};  // the arrow points up
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i], expected[i], 1e-9) << i;
    }
}

TEST_F(Motion, JumpsAndMovesReachTheirTargetsAndKeepTheHeading) {
    Zib agent(pool);
    agent.setspeed("max");
    agent.turnto(30);
    agent.jumpto(40, -30);
    EXPECT_EQ(agent.getpos(), (Point{40, -30}));
    EXPECT_NEAR(agent.getangle(), 30, 1e-9);
    agent.moveto(Point{0, -30});
    // Only moveto draws; the jumpto before it left no item.
    EXPECT_EQ(agent.getitems(), 1);
    EXPECT_NEAR(agent.getangle(), 30, 1e-9);
    agent.setx(5);
    agent.sety(6);
    EXPECT_EQ(agent.getpos(), (Point{5, 6}));
    agent.setpos({7, 8});
    EXPECT_EQ(agent.getpos(), (Point{7, 8}));
    agent.setangle(200);
    EXPECT_NEAR(agent.getangle(), 200, 1e-9);
    agent.home();
    EXPECT_EQ(agent.getpos(), (Point{0, 0}));
    EXPECT_EQ(agent.getangle(), 0);
    agent.turnto(90);
    // A negative distance walks backwards without turning: facing north, the agent ends at y =
    // -10.
    agent.move(-10);
    EXPECT_NEAR(agent.gety(), -10, 1e-9);
    EXPECT_NEAR(agent.getx(), 0, 1e-9);
}

TEST_F(Motion, JumptoTheOwnPositionFacesEastForOneStep) {
    Zib agent(pool);
    agent.setspeed("max");
    agent.turnto(120);
    double during = -1;
    tk::Command peek = testing::afterIdle(*pool.app(), [&] { during = agent.getangle(); });
    const std::uint64_t before = updates();
    // The direction from a point to itself counts as 0 degrees, so the agent turns from 120 to 0,
    // makes the single step of a zero distance and turns back.
    agent.jumpto(0, 0);
    EXPECT_EQ(updates() - before, 3u) << "turn, one move step, turn back";
    EXPECT_NEAR(during, 0.0, 1e-9);
    EXPECT_NEAR(agent.getangle(), 120, 1e-9);
}

TEST_F(Motion, WayCountsAnimatedMovesOnly) {
    Zib agent(pool);
    agent.setspeed("max");
    agent.move(30);
    agent.jump(-40);
    agent.circle(10);
    // A jump counts like a move, and backwards counts as positive. The circle of radius 10 adds 20
    // segments of about 3.2167; the tolerance covers that rounded figure.
    EXPECT_NEAR(agent.getway(), 30 + 40 + 20 * 3.2167, 0.01);
    agent.setway(0);
    agent.setanimate(false);
    agent.move(30);
    agent.jump(-40);
    agent.circle(10);
    EXPECT_EQ(agent.getway(), 0.0);
}

// Steps are counted in whole numbers: a distance, angle or radius that is no finite number, or
// whose steps no whole number can count, is refused before anything moves or is drawn.
TEST_F(Motion, NumbersThatNoStepCountCanHoldAreRefusedBeforeAnythingMoves) {
    Zib agent(pool);
    agent.setspeed("max");
    agent.setfill(true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // The message names the value that failed: a coordinate that is not finite is refused as such,
    // while a finite 1e300 passes that check and fails as a distance. The distance to a point has
    // no sign, so setpos with -1e10 reports a positive number, but jump keeps the sign it was
    // given.
    const std::vector<Case> cases = {
        {[&] { agent.move(1e300); }, "1e+300 is no valid distance"},
        {[&] { agent.move(1e10); }, "10000000000.0 is no valid distance"},
        {[&] { agent.jump(-inf); }, "-inf is no valid distance"},
        {[&] { agent.move(nan); }, "nan is no valid distance"},
        {[&] { agent.turn(1e300); }, "1e+300 is no valid angle"},
        {[&] { agent.turn(nan); }, "nan is no valid angle"},
        {[&] { agent.turnto(inf); }, "inf is no valid angle"},
        {[&] { agent.setangle(nan); }, "nan is no valid angle"},
        {[&] { agent.setx(nan); }, "nan is no valid coordinate"},
        {[&] { agent.jumpto(0, inf); }, "inf is no valid coordinate"},
        {[&] { agent.moveto(1e300, 0); }, "1e+300 is no valid distance"},
        {[&] {
             agent.setpos({0, -1e10});
         },
         "10000000000.0 is no valid distance"},
        {[&] { agent.circle(nan); }, "nan is no valid radius"},
        {[&] { agent.circle(-inf, 90); }, "-inf is no valid radius"},
        {[&] { agent.circle(1e300); }, "1e+300 is no valid radius"},
        {[&] { agent.circle(20, nan); }, "nan is no valid angle"},
        {[&] { agent.circle(20, 1e300); }, "1e+300 is no valid angle"},
    };
    // A still agent needs no steps, yet must refuse the same numbers with the same messages.
    for (bool animate : {true, false}) {
        agent.setanimate(animate);
        for (const Case& c : cases) {
            EXPECT_EQ(testing::refusal(c.call), c.message) << "animate " << animate;
        }
    }
    agent.setanimate(true);
    EXPECT_EQ(agent.getpos(), (Point{0, 0}));
    EXPECT_EQ(agent.getangle(), 0);
    EXPECT_EQ(agent.getway(), 0);
    EXPECT_EQ(agent.getitems(), 0);
    EXPECT_FALSE(agent.getactive());
    EXPECT_FALSE(pool.getaction());
    // Large numbers that steps can still count are ordinary moves.
    agent.setanimate(false);
    // At three pixels a step this would be 333333334 steps, so the agent is set still first and
    // arrives at once. The turn by 1e9 degrees leaves a heading of 280.
    agent.jump(1e9);
    agent.turn(1e9);
    EXPECT_EQ(agent.getx(), 1e9);
    EXPECT_NEAR(agent.getangle(), std::fmod(1e9, 360), 1e-6);
}

TEST_F(Motion, QueriesMeasureToPointsAndAgents) {
    Zib agent(pool, false);
    Zib other(pool, false);
    other.setpos({3, 4});
    EXPECT_EQ(agent.distanceto(Point{3, 4}), 5.0);
    EXPECT_EQ(agent.distanceto(other), 5.0);
    EXPECT_EQ(agent.distanceto(3, 4), 5.0);
    // Headings are given from 0 up to 360, so straight down is 270, not the -90 that atan2 yields.
    EXPECT_EQ(agent.angleto(0, -1), 270.0);
    EXPECT_EQ(agent.angleto(-1, 0), 180.0);
    EXPECT_EQ(agent.angleto(Point{0, 0}), 0.0);
    EXPECT_NEAR(agent.angleto(other), std::atan2(4, 3) / Zib::PI180, 1e-9);
}

TEST_F(Motion, WaitHandlesNoEvents) {
    Zib agent(pool, false);
    bool ran = false;
    // The callback is queued before the waits, so a wait that ran the event loop would set the
    // flag; only the update below may do so.
    tk::Command timer = testing::afterIdle(*pool.app(), [&] { ran = true; });
    agent.wait(0);
    agent.wait(-5);
    agent.wait(2);
    EXPECT_FALSE(ran);
    pool.app()->update();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace zib
