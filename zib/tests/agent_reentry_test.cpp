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
