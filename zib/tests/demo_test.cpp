#include <cmath>
#include <fstream>
#include <sstream>

#include "agent_fixture.hpp"
#include "demonstration.hpp"
#include "test_platform.hpp"
#include "tk_test_support.hpp"

namespace zib {
namespace {

class Demonstration : public testing::PoolFixture {};

TEST_F(Demonstration, DrawsFifteenFilledSquaresAlongTheSpiralThenTheCircle) {
    double next = 0.0;
    demo::demonstrate(pool, [&] { return next = std::fmod(next + 0.13, 1.0); });

    std::vector<long long> squares;
    std::vector<long long> ovals;
    for (long long item : allItems()) {
        if (type(item) == "polygon" && option(item, "-fill") != "") {
            squares.push_back(item);
        }
        if (type(item) == "oval") {
            ovals.push_back(item);
        }
    }
    // The agent's own body is filled too: fifteen squares plus the agent's shape.
    ASSERT_EQ(squares.size(), 16u);
    for (std::size_t k = 0; k < 15; ++k) {
        const std::vector<double> corners = coords(squares[k]);
        ASSERT_EQ(corners.size(), 8u);
        const double side = 6.0 * static_cast<double>(k + 1);
        EXPECT_NEAR(corners[2] - corners[0], side, 1e-6) << "square " << k << " runs east first";
        EXPECT_NEAR(corners[5] - corners[3], -side, 1e-6) << "then north";
    }
    ASSERT_EQ(ovals.size(), 1u);
    const std::vector<double> box = coords(ovals[0]);
    EXPECT_NEAR((box[0] + box[2]) / 2, 200, 1e-6);
    EXPECT_NEAR((box[1] + box[3]) / 2, 150 + 70, 1e-6) << "centred at (0, -70)";
    EXPECT_EQ(option(ovals[0], "-width"), "6.0");

    std::vector<Zib> agents = pool.getzibs();
    ASSERT_EQ(agents.size(), 2u);
    EXPECT_NEAR(agents[0].getx(), 0, 1e-6);
    EXPECT_NEAR(agents[0].gety(), -70, 1e-6);
    EXPECT_NEAR(agents[0].getangle(), 90, 1e-6);
    EXPECT_EQ(agents[0].getbodycolor(), ColorValue("green"));
    EXPECT_EQ(agents[0].getshape(), "zib");
}

TEST(DemonstrationProgram, PrintsTheBannerOpensACentredWindowAndEndsWhenClosed) {
    testing::WindowWatch watch;
    testing::ChildProcess program({ZIB_DEMO_PROGRAM}, {.captureOutput = true});

    const testing::WindowWatch::Mapped mapped = watch.waitForMap("The Pool", 30000);
    ASSERT_NE(mapped.window, 0u) << "no window appeared";
    // A 600 x 400 canvas and its highlight ring (1 px on X11, 2 px on Windows), centred by its
    // size on the 1280 x 1024 screen.
    const int width = 600 + testing::reportMargin(), height = 400 + testing::reportMargin();
    const testing::WindowWatch::Mapped window = watch.waitForGeometry(
        mapped.window, (1280 - width) / 2, (1024 - height) / 2, width, height, 30000);
    EXPECT_NE(window.window, 0u) << "the window never took its centred geometry";
    watch.sendCloseRequest(mapped.window);

    EXPECT_EQ(program.wait(), 0);
    // A console program's text output ends its lines the system's way.
    const std::string eol = OS_WINDOWS ? "\r\n" : "\n";
    EXPECT_EQ(program.output(), eol + "Zib version 0.82" + eol + "Date: 28.10.2008" + eol);
}

}  // namespace
}  // namespace zib
