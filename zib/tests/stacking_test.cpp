#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"

namespace zib {
namespace {

using testing::Pixel;

constexpr Pixel red{255, 0, 0};
constexpr Pixel white{255, 255, 255};

// Agents move over what lies in the middle of the canvas: the mover is a 30-px red square,
// big enough to cover the 21 x 21 box around the origin that every obstacle reaches into.
class Stacking : public testing::PoolFixture {
  protected:
    void SetUp() override {
        painter.setspeed("max");
        painter.setcolor("blue");
        painter.setbodycolor("blue");
        painter.setshape("block", {{-15, -15}, {15, -15}, {15, 15}, {-15, 15}});
        mover.setspeed("max");
        mover.setshape("block");
        mover.setcolor("red");
        mover.setbodycolor("red");
        mover.setpos({-120, 0});
    }

    Zib painter{pool, false};
    Zib mover{pool};

    std::vector<Pixel> middle() { return testing::pixelsIn(pool, 190, 140, 210, 160); }
    // The shapes of the shown agents, in registry order: what must lie on top of the canvas.
    std::vector<long long> shownShapes() {
        std::vector<long long> shapes;
        for (const Zib& agent : pool.getzibs()) {
            if (shapeItem(agent) != 0) {
                shapes.push_back(shapeItem(agent));
            }
        }
        return shapes;
    }
    void expectShapesOnTop() {
        const std::vector<long long> items = allItems();
        const std::vector<long long> shapes = shownShapes();
        ASSERT_GE(items.size(), shapes.size());
        EXPECT_EQ(
            std::vector<long long>(items.end() - static_cast<long>(shapes.size()), items.end()),
            shapes)
            << "the agents' shapes lie above every other item, in registry order";
    }
};

struct Obstacle {
    std::string name;
    std::function<long long(Pool&, Zib& painter)> make;
    bool drawnOnCanvas = true;  // a button is a window of its own, above every canvas drawing
};

const std::vector<Obstacle> obstacles = {
    {"a line of another agent",
     [](Pool&, Zib& painter) {
         painter.setwidth(24);
         painter.setpos({-12, 0});
         painter.move(24);
         return painter.getlastitem();
     }},
    {"a text",
     [](Pool&, Zib& painter) {
         painter.setpos({-12, -12});
         painter.setfont("Helvetica", 28, "bold");
         painter.write("MW");
         return painter.getlastitem();
     }},
    {"a stamp",
     [](Pool&, Zib& painter) {
         painter.setpos({0, 0});
         painter.stamp();
         return painter.getlastitem();
     }},
    {"a button",
     [](Pool&, Zib& painter) {
         painter.setpos({-12, -12});
         painter.button("MWMW", {});
         return painter.getlastitem();
     },
     false},
    {"an item of the pool's canvas",
     [](Pool& pool, Zib&) {
         return pool.canvas({"create", "rectangle", 185, 135, 215, 165, "-fill", "blue"}).toInt();
     }},
};

TEST_F(Stacking, AMovingAgentPassesAboveWhateverLiesInItsWay) {
    for (const Obstacle& obstacle : obstacles) {
        SCOPED_TRACE(obstacle.name);
        const long long item = obstacle.make(pool, painter);
        if (obstacle.drawnOnCanvas) {
            const std::vector<Pixel> before = middle();
            ASSERT_LT(std::count(before.begin(), before.end(), white), 21 * 21)
                << "the obstacle shows in the middle";
        }
        mover.setpos({0, 0});
        expectShapesOnTop();
        const std::vector<long long> items = allItems();
        EXPECT_LT(std::find(items.begin(), items.end(), item),
                  std::find(items.begin(), items.end(), shapeItem(mover)));
        if (obstacle.drawnOnCanvas) {
            const std::vector<Pixel> covered = middle();
            EXPECT_EQ(std::count(covered.begin(), covered.end(), red), 21 * 21);
        }
        mover.setpos({-120, 0});
        painter.clear();
        pool.canvas({"delete", item});
    }
}

TEST_F(Stacking, AgentsKeepTheirRegistryOrderWhenOneIsShownAgain) {
    Zib last(pool);
    last.setspeed("max");
    mover.setpos({0, 0});
    mover.setvisible(false);
    mover.setvisible(true);  // its fresh shape lies above the later agent's
    painter.setpos({0, 50});
    painter.move(10);  // a trace, and a refresh
    expectShapesOnTop();
    last.setshape("turtle");  // the last agent shown again
    mover.setpos({10, 0});
    expectShapesOnTop();
}

TEST_F(Stacking, ItemsRestackedThroughThePoolAreCoveredAgainByTheNextStep) {
    mover.setpos({0, 0});
    const long long rectangle =
        pool.canvas({"create", "rectangle", 185, 135, 215, 165, "-fill", "blue"}).toInt();
    for (const char* restack : {"raise", "lower"}) {
        SCOPED_TRACE(restack);
        pool.canvas({"raise", rectangle});
        if (std::string(restack) == "lower") {
            pool.canvas({"lower", shapeItem(mover)});  // the agent itself sent to the bottom
        }
        mover.setpos({0, 1});
        expectShapesOnTop();
        const std::vector<Pixel> covered = middle();
        EXPECT_EQ(std::count(covered.begin(), covered.end(), red), 21 * 21);
        mover.setpos({0, 0});
    }
}

TEST_F(Stacking, AnItemMadeAndDeletedBetweenStepsLeavesNothingToRepair) {
    mover.setpos({0, 0});
    const long long item = pool.canvas({"create", "line", 0, 0, 10, 10}).toInt();
    pool.canvas({"delete", item});
    mover.setpos({0, 1});
    expectShapesOnTop();
}

TEST_F(Stacking, StepsCostNoMoreToolkitCallsWithManyAgentsShown) {
    auto callsOfAJump = [&] {
        const std::uint64_t before = pool.app()->counters().calls;
        mover.jump(30);
        return pool.app()->counters().calls - before;
    };
    mover.jump(30);
    const std::uint64_t alone = callsOfAJump();
    std::vector<Zib> crowd;
    for (int k = 0; k < 30; ++k) {
        crowd.emplace_back(pool);
        crowd.back().setspeed("max");
        crowd.back().setpos({-150 + 10 * k, 100});
    }
    mover.jump(30);  // the crowd's fresh shapes are put in order once
    EXPECT_EQ(callsOfAJump(), alone);
    expectShapesOnTop();
}

}  // namespace
}  // namespace zib
