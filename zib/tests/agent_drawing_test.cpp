/*
 * Checks what an agent leaves on the canvas when it moves, circles, stamps, dots and clears. Tests
 * drive the fixture's pen, then read back item counts, types, options, coordinates and sometimes
 * pixels. Agent (x, y) is expected at canvas (200 + x, 150 - y), so up is positive. A finished
 * figure may replace its single lines by one polygon, oval or polyline, so counts are taken after
 * the whole walk.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"

namespace zib {
namespace {

using testing::fields;
using testing::Pixel;

// The size ASSERT leaves only this helper, not the calling test, and keeps the loop from indexing
// past the end of either vector.
void expectPoints(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "coordinate " << i;
    }
}

class Drawing : public testing::PoolFixture {
  protected:
    void SetUp() override { pen.setspeed("max"); }
    Zib pen{pool};

    // The pen's items are `count` lines: no figure was filled.
    void expectLinesOnly(int count) {
        EXPECT_EQ(pen.getitems(), count);
        for (long long item : fields(pen).itemlist) {
            EXPECT_EQ(type(item), "line");
        }
    }

    // Walks each side before its turn, so four rounds with 90 degrees end at the start with the
    // first heading. Positive turns go left, so the square lies above its first side.
    void square(double side, double turn = 90) {
        for (int i = 0; i < 4; ++i) {
            pen.move(side);
            pen.turn(turn);
        }
    }
};

TEST_F(Drawing, AMoveLeavesOneRoundLineInTheTraceColourAndWidth) {
    pen.setcolor("blue");
    pen.setwidth(5);
    pen.move(100);
    ASSERT_EQ(pen.getitems(), 1);
    const long long line = pen.getlastitem();
    EXPECT_EQ(type(line), "line");
    expectPoints(coords(line), {200, 150, 300, 150});
    EXPECT_EQ(option(line, "-fill"), "#0000ff");
    EXPECT_EQ(option(line, "-width"), "5.0");
    EXPECT_EQ(option(line, "-capstyle"), "round");
    EXPECT_EQ(allItems().size(), 3u) << "background, shape, one line: the step lines are gone";
    pen.jump(0);
    pen.move(0);
    EXPECT_EQ(pen.getitems(), 2) << "a move of 0 px leaves a line of zero length";
}

TEST_F(Drawing, ClosedFigureWithFillingBecomesOneFilledPolygon) {
    pen.setcolor("red");
    pen.setfillcolor("#00ff00");
    pen.setfill(true);
    square(100);
    ASSERT_EQ(pen.getitems(), 1);
    const long long polygon = pen.getlastitem();
    EXPECT_EQ(type(polygon), "polygon");
    // The walk is (0, 0), (100, 0), (100, 100), (0, 100) and back. The return to the start is not
    // kept as a fifth point, which leaves eight coordinates.
    expectPoints(coords(polygon), {200, 150, 300, 150, 300, 50, 200, 50});
    EXPECT_EQ(option(polygon, "-outline"), "#ff0000");
    EXPECT_EQ(option(polygon, "-fill"), "#00ff00");
    // Canvas (250, 100) is the middle of the square, (250, 150) lies on its lower side and shows
    // the outline, (250, 160) is 10 px outside.
    EXPECT_EQ(testing::pixelAt(pool, 250, 100), (Pixel{0, 255, 0}));
    EXPECT_EQ(testing::pixelAt(pool, 250, 150), (Pixel{255, 0, 0}));
    EXPECT_EQ(testing::pixelAt(pool, 250, 160), (Pixel{255, 255, 255}));
    EXPECT_TRUE(fields(pen).fillinglist.empty());
}

TEST_F(Drawing, TriangleClosesAfterItsThirdSide) {
    pen.setfill(true);
    for (int i = 0; i < 3; ++i) {
        pen.move(60);
        pen.turn(120);
    }
    EXPECT_EQ(pen.getitems(), 1);
    EXPECT_EQ(type(pen.getlastitem()), "polygon");
    // The start and three walk ends make four points, just enough to close; without the repeated
    // start, three points remain.
    EXPECT_EQ(coords(pen.getlastitem()).size(), 6u);
}

TEST_F(Drawing, FigureThatMissesItsStartStaysLines) {
    pen.setfill(true);
    pen.move(100);
    pen.turn(90);
    pen.move(100);
    pen.turn(90);
    pen.move(100);
    pen.turn(90);
    // This side runs from (0, 100) down to (0, 5), 5 px short of the start.
    pen.move(95);
    expectLinesOnly(4);
}

// Its last point is its first, but three points enclose nothing: the closing rule needs four.
TEST_F(Drawing, OutAndBackWithFillingStaysTwoLines) {
    pen.setfill(true);
    pen.move(100);
    pen.turn(180);
    pen.move(100);
    expectLinesOnly(2);
}

TEST_F(Drawing, WithoutFillingASquareStaysFourLines) {
    square(50);
    EXPECT_EQ(pen.getitems(), 4);
}

TEST_F(Drawing, NonAnimatedSquareIsDrawnAtOnceAndFilled) {
    pen.setanimate(false);
    pen.setfill(true);
    pen.setfillcolor("blue");
    const std::uint64_t before = updates();
    square(40);
    EXPECT_EQ(pen.getitems(), 1);
    EXPECT_EQ(option(pen.getlastitem(), "-fill"), "#0000ff");
    EXPECT_EQ(updates() - before, 5u) << "one refresh per line and one for the polygon";
}

TEST_F(Drawing, FullCircleEndsAsOneOvalLeftOfTheAgent) {
    pen.circle(50);
    ASSERT_EQ(pen.getitems(), 1);
    EXPECT_EQ(type(pen.getlastitem()), "oval");
    // Facing east, left is up: the centre is agent (0, 50), canvas (200, 100), and the radius
    // reaches 50 px to each side of it.
    std::vector<double> box = coords(pen.getlastitem());
    EXPECT_NEAR(box[0], 150, 1e-9);
    EXPECT_NEAR(box[1], 50, 1e-9);
    EXPECT_NEAR(box[2], 250, 1e-9);
    EXPECT_NEAR(box[3], 150, 1e-9);
    EXPECT_NEAR(pen.getx(), 0, 1e-6);
    EXPECT_NEAR(pen.gety(), 0, 1e-6);
    EXPECT_NEAR(pen.getangle(), 0, 1e-6);
}

TEST_F(Drawing, NegativeRadiusTurnsRightWithTheCentreRightOfTheAgent) {
    pen.setwidth(6);
    pen.circle(-70);
    std::vector<double> box = coords(pen.getlastitem());
    EXPECT_NEAR((box[0] + box[2]) / 2, 200, 1e-6);
    EXPECT_NEAR((box[1] + box[3]) / 2, 220, 1e-6) << "70 px below the agent facing east";
    // Centre y 220 plus radius 70 gives the ring's lowest point, y 290. The width of 6 puts this
    // pixel in the middle of the line, not at its edge.
    EXPECT_EQ(testing::pixelAt(pool, 200, 290), (Pixel{0, 0, 0}));
}

struct ArcCase {
    double radius, angle;
    std::size_t points;
};

class Arc : public Drawing, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(Arc, LeavesOnePolylineThroughAllWalkEnds) {
    pen.circle(GetParam().radius, GetParam().angle);
    ASSERT_EQ(pen.getitems(), 1);
    EXPECT_EQ(type(pen.getlastitem()), "line");
    EXPECT_EQ(coords(pen.getlastitem()).size(), 2 * GetParam().points);
    EXPECT_NEAR(pen.getangle(), std::fmod(GetParam().angle + 360, 360), 1e-6);
}

// circle(50, 90): 21 segments, each walk split in two halves at the ends: 42 step lines.
INSTANTIATE_TEST_SUITE_P(Segments, Arc,
                         ::testing::Values(ArcCase{50, 90, 43}, ArcCase{10, 45, 20},
                                           ArcCase{200, 180, 241}),
                         [](const auto& info) {
                             // GoogleTest wants unique names without dots: the cast to int drops
                             // the decimals a double would print, and the radii of the cases must
                             // stay different.
                             return "radius" + std::to_string(int(info.param.radius));
                         });

TEST_F(Drawing, FullCirclesWalkTheirSegmentCount) {
    // The walked way is n segments of d = r tan(2 pi / n) 0.99: it tells the segment count.
    struct Case {
        double radius;
        int segments;
    };
    for (const Case& c : {Case{50, 31}, Case{-70, 36}, Case{83, 40}, Case{300, 40}, Case{10, 20}}) {
        // The way adds up over calls, so each case starts from zero.
        pen.setway(0);
        pen.circle(c.radius);
        // The way grows for a negative radius too, hence the absolute value. Radius 10 with 20
        // segments gives 10 * tan(18 degrees) * 0.99, about 3.217 per segment and 64.33 in all.
        const double segment =
            std::abs(c.radius) * std::tan(2 * std::numbers::pi / c.segments) * 0.99;
        EXPECT_NEAR(pen.getway(), c.segments * segment, 1e-6) << c.radius;
    }
}

TEST_F(Drawing, NonAnimatedCirclesAreDrawnAtOnce) {
    pen.setanimate(false);
    pen.circle(20);
    EXPECT_EQ(pen.getitems(), 1);
    EXPECT_EQ(pen.getpos(), (Point{0, 0}));
    pen.clear();
    pen.circle(20, 90);
    EXPECT_EQ(pen.getitems(), 20) << "n + 1 lines for 19 segments";
    pen.clear();
    const Point before = pen.getpos();
    pen.circle(20, 90, false);
    EXPECT_EQ(pen.getitems(), 0);
    EXPECT_EQ(pen.getpos(), before);
    pen.circle(0.2, 90, false);  // no check at all when nothing is drawn
}

TEST_F(Drawing, SmallestRadiusIsAccepted) { EXPECT_NO_THROW(pen.circle(0.99)); }

TEST_F(Drawing, DotIsADiscInTheTraceColour) {
    pen.setcolor("red");
    pen.jumpto(10, 10, false);
    pen.dot();
    // The pen stands at canvas (210, 140). The default dot reaches 4 px to each side; the argument
    // used below is a diameter, so 20 reaches 10 px.
    EXPECT_EQ(coords(pen.getlastitem()), (std::vector<double>{206, 136, 214, 144}));
    EXPECT_EQ(option(pen.getlastitem(), "-fill"), "#ff0000");
    pen.dot(20);
    EXPECT_EQ(coords(pen.getlastitem()), (std::vector<double>{200, 130, 220, 150}));
}

TEST_F(Drawing, StampOfATurnedArrowHasTheRotatedPoints) {
    pen.setbodycolor("yellow");
    pen.jumpto(20, 0, false);
    pen.turn(90);
    pen.stamp();
    const long long stamp = pen.getlastitem();
    EXPECT_EQ(type(stamp), "polygon");
    // Facing east, the arrow's canvas offsets are (0, 10), (10, 0), (0, -10). A left turn by 90
    // makes (x, y) into (y, -x), so from (220, 150) the tip lands on (220, 140).
    expectPoints(coords(stamp), {230, 150, 220, 140, 210, 150});
    EXPECT_EQ(option(stamp, "-fill"), "#ffff00");
    EXPECT_EQ(option(stamp, "-outline"), "#000000");
}

TEST_F(Drawing, StampOfAHiddenOrStillAgentLeavesItsVisibilityAlone) {
    pen.turn(90);
    pen.setvisible(false);
    pen.stamp();
    EXPECT_FALSE(pen.getvisible());
    const std::vector<double> hiddenStamp = coords(pen.getlastitem());
    pen.setanimate(false);
    pen.stamp();
    EXPECT_FALSE(fields(pen).visiblestate);
    expectPoints(coords(pen.getlastitem()), hiddenStamp);
}

TEST_F(Drawing, ClearDeletesOnlyTheAgentsOwnItems) {
    Zib other(pool);
    other.dot();
    const std::uint64_t before = updates();
    pen.clear(pen.getlastitem());
    EXPECT_EQ(updates(), before) << "nothing to clear: not even an update";
    pen.dot();
    pen.dot();
    // Another agent's drawing and the pen's own shape item are both passed over, so the two dots
    // stay.
    pen.clear(other.getlastitem());
    pen.clear(shapeItem(pen));
    EXPECT_EQ(pen.getitems(), 2);
    EXPECT_EQ(other.getitems(), 1);
    // The unknown id 9999 does not stop the list from being worked through, so one dot goes. The 0
    // below matches no item and does not mean everything.
    pen.clear(std::vector<long long>{pen.getlastitem(), 9999});
    EXPECT_EQ(pen.getitems(), 1);
    pen.clear(0);
    EXPECT_EQ(pen.getitems(), 1);
    pen.clear();
    EXPECT_EQ(pen.getitems(), 0);
    std::vector<long long> left = allItems();
    std::sort(left.begin(), left.end());
    // Item 1 is the canvas background. Both lists are sorted because only the set of items matters
    // here, not their order.
    std::vector<long long> expected = {1, shapeItem(pen), shapeItem(other), other.getlastitem()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace zib
