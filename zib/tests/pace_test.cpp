#include <ostream>
#include <string>

#include "agent_fixture.hpp"
#include "platform.hpp"

// The pace of animation that a learner watches: the pauses that moves, turns and arcs ask for,
// added up through the platform's stand-in for waits instead of read from a clock, against the
// delays per step of the module's documentation. A grader runs programs without these pauses,
// so nothing else would notice a wrong one.
namespace zib {
namespace {

struct Pace {
    double speed;
    double stepMs;  // a move's or a turn's delay per step, as documented
    double arcMs;   // an arc walk's
};

void PrintTo(const Pace& pace, std::ostream* out) { *out << "speed " << pace.speed; }

class NormalPace : public testing::PoolFixture, public ::testing::WithParamInterface<Pace> {
  protected:
    NormalPace() {
        platform::testing::standInForWaits([this](double seconds) { askedMs += 1000 * seconds; });
        pen.setspeed(GetParam().speed);
    }
    ~NormalPace() override { platform::testing::standInForWaits({}); }

    // The pauses that `animation` asks for, in milliseconds.
    template <typename Animation>
    double pausesOf(Animation&& animation) {
        askedMs = 0;
        animation();
        return askedMs;
    }

    Zib pen{pool};
    double askedMs = 0;
};

// The documented delays are rounded to three decimals: steps times half a thousandth at most.
double rounding(int steps) { return steps * 0.0005; }

TEST_P(NormalPace, MovesTurnsAndArcsPauseAsDocumentedAfterEachStep) {
    const Pace pace = GetParam();
    // A move of 100 px: 34 steps.
    EXPECT_NEAR(pausesOf([&] { pen.move(100); }), 34 * pace.stepMs, rounding(34));
    // A turn of 90 degrees: 16 steps of at most 6 degrees.
    EXPECT_NEAR(pausesOf([&] { pen.turn(90); }), 16 * pace.stepMs, rounding(16));
    // An arc of a quarter circle of radius 50: 21 segments, walked in 42 steps, with a turn of
    // one step between every two walks and one at the end.
    EXPECT_NEAR(pausesOf([&] { pen.circle(50, 90); }), 42 * pace.arcMs + 21 * pace.stepMs,
                rounding(63));
}

INSTANTIATE_TEST_SUITE_P(Speeds, NormalPace,
                         ::testing::Values(Pace{2, 11.487, 5.743}, Pace{5, 2.208, 1.104}),
                         [](const ::testing::TestParamInfo<Pace>& info) {
                             return "Speed" + std::to_string(static_cast<int>(info.param.speed));
                         });

}  // namespace
}  // namespace zib
