#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"

// Handlers run inside every animation step (each step runs Tk's update); these tests let a
// Tk timer fire during an agent's own animation and do what a program's handler might do.
namespace zib {
namespace {

using testing::fields;

class Reentry : public testing::PoolFixture {
  protected:
    void SetUp() override { agent.setspeed("max"); }
    Zib agent{pool};
    Zib bystander{pool};

    tk::Command duringNextStep(std::function<void()> action) {
        return testing::afterIdle(*pool.app(), std::move(action));
    }
    std::vector<long long> sortedItems() {
        std::vector<long long> items = allItems();
        std::sort(items.begin(), items.end());
        return items;
    }
};

TEST_F(Reentry, MoveRequestedDuringTheAgentsOwnMoveIsDropped) {
    tk::Command handler = duringNextStep([&] { agent.move(50); });
    agent.move(100);
    EXPECT_EQ(agent.getpos(), (Point{100, 0}));
    EXPECT_EQ(agent.getitems(), 1);
    EXPECT_FALSE(agent.getactive());
    EXPECT_FALSE(pool.getaction());
}

TEST_F(Reentry, OtherAgentsMoveWhileOneIsActive) {
    tk::Command handler = duringNextStep([&] {
        bystander.setspeed("max");
        bystander.jump(-30);
        EXPECT_TRUE(pool.getaction()) << "the first agent is still active";
    });
    agent.jump(100);
    EXPECT_EQ(bystander.getpos(), (Point{-30, 0}));
    EXPECT_FALSE(pool.getaction());
}

TEST_F(Reentry, ExitDuringTheAgentsOwnMoveEndsItAndReleasesTheFlags) {
    tk::Command handler = duringNextStep([&] { agent.exit(); });
    agent.move(100);
    EXPECT_FALSE(pool.getaction());
    EXPECT_EQ(pool.getzibs(), std::vector<Zib>{bystander});
    EXPECT_EQ(allItems(), (std::vector<long long>{1, shapeItem(bystander)}))
        << "no step line is left";
    bystander.setspeed("max");
    bystander.jump(10);
    EXPECT_EQ(bystander.getpos(), (Point{10, 0})) << "the pool is not left busy";
}

TEST_F(Reentry, ExitDuringTheAgentsOwnTurnEndsIt) {
    agent.setspeed(10);
    tk::Command handler = duringNextStep([&] { agent.exit(); });
    agent.turn(180);
    EXPECT_FALSE(pool.getaction());
    EXPECT_THROW(agent.getangle(), ZibError);
}

TEST_F(Reentry, ExitDuringACircleEndsIt) {
    tk::Command handler = duringNextStep([&] { agent.exit(); });
    EXPECT_NO_THROW(agent.circle(40));
    EXPECT_EQ(allItems(), (std::vector<long long>{1, shapeItem(bystander)}));
}

// The arc's walks leave their step lines on the canvas until the arc merges them: an exit in
// between takes them along like every other item of the agent.
TEST_F(Reentry, ExitLaterInACircleOrArcTakesItsStepLinesAlong) {
    const std::vector<long long> others = sortedItems();
    for (std::optional<double> arc : {std::optional<double>(180), std::optional<double>()}) {
        Zib walker(pool);
        walker.setspeed("max");
        testing::AtUpdate exitLater(pool.app(), 5, [&] { walker.exit(); });
        EXPECT_NO_THROW(walker.circle(40, arc));
        EXPECT_EQ(sortedItems(), others) << "arc " << arc.value_or(360);
        EXPECT_FALSE(pool.getaction());
    }
}

// A handler may exit the agent and drop the very handle whose operation is running: the
// operation holds the agent's state itself, notices the exit and ends quietly.
TEST_F(Reentry, ExitAndDropOfTheRunningHandleEndsEveryAnimationQuietly) {
    struct Case {
        const char* name;
        std::function<void(Zib&)> run;
    };
    const std::vector<Case> cases = {
        {"move", [](Zib& z) { z.move(100); }},        {"jump", [](Zib& z) { z.jump(-100); }},
        {"turn", [](Zib& z) { z.turn(90); }},         {"moveto", [](Zib& z) { z.moveto(30, 40); }},
        {"jumpto", [](Zib& z) { z.jumpto(30, 40); }}, {"home", [](Zib& z) { z.home(); }},
        {"circle", [](Zib& z) { z.circle(30); }},     {"arc", [](Zib& z) { z.circle(30, 90); }},
    };
    const std::vector<long long> others = sortedItems();
    for (const Case& c : cases) {
        auto walker = std::make_unique<Zib>(pool);
        walker->setspeed(10);
        walker->setpos({-20, 10});
        tk::Command handler = duringNextStep([&] {
            walker->exit();
            walker.reset();
        });
        EXPECT_NO_THROW(c.run(*walker)) << c.name;
        EXPECT_FALSE(walker) << c.name << ": the handler did not run";
        EXPECT_FALSE(pool.getaction()) << c.name;
        EXPECT_EQ(sortedItems(), others) << c.name;
        EXPECT_EQ(pool.getzibs(), (std::vector<Zib>{agent, bystander})) << c.name;
    }
}

// An exit clears the agent's drawings with an update, and a handler that update runs may draw
// with the agent once more: that goes too, a push button's widget with it, as no exited agent
// can clear anything.
TEST_F(Reentry, WhatAHandlerDrawsWhileTheAgentExitsGoesWithIt) {
    const std::vector<std::pair<const char*, std::function<void(Zib&)>>> drawings = {
        {"write", [](Zib& z) { z.write("late"); }},
        {"button", [](Zib& z) { z.button("late", [](const PoolEvent&) {}); }},
        {"dot", [](Zib& z) { z.dot(); }},
    };
    const std::vector<long long> others = sortedItems();
    // Not a structured binding: clang++ 14 cannot capture one in a lambda.
    for (const auto& drawing : drawings) {
        const char* name = drawing.first;
        const std::function<void(Zib&)>& draw = drawing.second;
        Zib walker(pool);
        walker.setspeed("max");
        walker.move(20);  // a line: the exit has something to clear, and updates
        std::string widget;
        tk::Command handler = duringNextStep([&] {
            draw(walker);
            const long long item = walker.getlastitem();
            if (type(item) == "window") {
                widget = pool.canvas({"itemcget", item, "-window"}).str();
            }
        });
        walker.exit();
        EXPECT_EQ(sortedItems(), others) << name;
        if (std::string(name) == "button") {
            ASSERT_FALSE(widget.empty()) << "the handler did not run";
            EXPECT_FALSE(pool.app()->call({"winfo", "exists", widget}).toBool());
        }
    }
}

// Dropping the handle alone ends nothing: the agent lives in its pool and its move goes on.
TEST_F(Reentry, DroppingTheRunningHandleLetsTheMoveFinish) {
    std::vector<Zib> handles{Zib(pool)};
    handles.front().setspeed("max");
    tk::Command handler = duringNextStep([&] { handles.clear(); });
    handles.front().moveto(30, 40);
    std::vector<Zib> zibs = pool.getzibs();
    ASSERT_EQ(zibs.size(), 3u);
    EXPECT_EQ(zibs[2].getpos(), (Point{30, 40}));
    EXPECT_EQ(zibs[2].getangle(), 0);
    EXPECT_EQ(zibs[2].getitems(), 1);
    EXPECT_FALSE(pool.getaction());
}

TEST_F(Reentry, CircleRequestedDuringTheAgentsOwnMoveIsIgnoredWithoutFailing) {
    bool handled = false;
    tk::Command handler = duringNextStep([&] {
        agent.circle(30);
        agent.circle(30, 90);
        handled = true;
    });
    agent.move(60);
    EXPECT_TRUE(handled);
    EXPECT_EQ(agent.getpos(), (Point{60, 0}));
    EXPECT_EQ(agent.getitems(), 1);
}

TEST_F(Reentry, ShapeChangedDuringAMoveTravelsOnWithTheAgent) {
    agent.turnto(90);
    tk::Command handler = duringNextStep([&] { agent.setshape("cross"); });
    agent.jump(60);
    EXPECT_EQ(agent.getshape(), "cross");
    EXPECT_NEAR(agent.getangle(), 90, 1e-9);
    // The cross's centre lies on the agent's point (0, 60): canvas (200, 90).
    std::vector<double> points = coords(shapeItem(agent));
    double sumX = 0, sumY = 0;
    for (std::size_t i = 0; i < points.size(); i += 2) {
        sumX += points[i];
        sumY += points[i + 1];
    }
    EXPECT_NEAR(sumX / (points.size() / 2), 200, 1e-6);
    EXPECT_NEAR(sumY / (points.size() / 2), 90, 1e-6);
}

}  // namespace
}  // namespace zib
