#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "platform.hpp"
#include "tk_test_support.hpp"
#include "window_pixels.hpp"

// The pool property autoupdate: with it off, the same calls leave the same drawing and the
// same agents as with it on, item for item, without a step shown, a pause or an update on the
// way; the window shows it all at the next update.
namespace zib::testing {
namespace {

// One canvas item as it is drawn: its kind, its points and every option it has, but the
// widget a button's window item holds (a new widget for every button).
struct Item {
    std::string type;
    std::vector<double> coords;
    std::vector<std::string> options;
};

Item itemOf(Pool& pool, long long id) {
    Item item{pool.canvas({"type", id}).str(), {}, {}};
    for (const tk::Obj& value : pool.canvas({"coords", id}).elements()) {
        item.coords.push_back(value.toDouble());
    }
    for (const tk::Obj& option : pool.canvas({"itemconfigure", id}).elements()) {
        const std::vector<tk::Obj> pair = option.elements();
        if (pair.at(0).str() != "-window") {
            item.options.push_back(pair.at(0).str() + " " + pair.back().str());
        }
    }
    return item;
}

std::vector<Item> itemsOf(Pool& pool, const std::vector<long long>& ids) {
    std::vector<Item> items;
    for (long long id : ids) {
        items.push_back(itemOf(pool, id));
    }
    return items;
}

// Every item of the canvas in stacking order, from the bottom; item 1, the background, is
// each pool's own.
std::vector<Item> canvasOf(Pool& pool) {
    std::vector<long long> ids;
    for (const tk::Obj& id : pool.canvas({"find", "all"}).elements()) {
        if (id.toInt() != 1) {
            ids.push_back(id.toInt());
        }
    }
    return itemsOf(pool, ids);
}

// Coordinates agree to the last bits that adding up steps in another order may change.
void expectSameItems(const std::vector<Item>& unseen, const std::vector<Item>& shown,
                     const std::string& what) {
    ASSERT_EQ(unseen.size(), shown.size()) << what;
    for (std::size_t i = 0; i < unseen.size(); ++i) {
        const std::string at = what + " " + std::to_string(i) + " (" + shown[i].type + ")";
        EXPECT_EQ(unseen[i].type, shown[i].type) << at;
        EXPECT_EQ(unseen[i].options, shown[i].options) << at;
        ASSERT_EQ(unseen[i].coords.size(), shown[i].coords.size()) << at;
        for (std::size_t k = 0; k < unseen[i].coords.size(); ++k) {
            EXPECT_NEAR(unseen[i].coords[k], shown[i].coords[k], 1e-9) << at << " coordinate " << k;
        }
    }
}

void expectSameAgents(Pool& unseenPool, Pool& shownPool) {
    const std::vector<Zib> unseen = unseenPool.getzibs(), shown = shownPool.getzibs();
    ASSERT_EQ(unseen.size(), shown.size());
    for (std::size_t i = 0; i < unseen.size(); ++i) {
        SCOPED_TRACE("agent " + std::to_string(i));
        const detail::AgentState &a = fields(unseen[i]), &b = fields(shown[i]);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.angle, b.angle);
        EXPECT_EQ(a.way, b.way);
        EXPECT_EQ(a.visible, b.visible);
        EXPECT_EQ(a.visiblestate, b.visiblestate);
        EXPECT_EQ(a.fillinglist, b.fillinglist);
        EXPECT_EQ(a.tempitems.size(), b.tempitems.size());
        EXPECT_EQ(a.active, b.active);
        // The item list, and with it lastitem, names the same items in the same order.
        expectSameItems(itemsOf(unseenPool, a.itemlist), itemsOf(shownPool, b.itemlist),
                        "item list");
        EXPECT_EQ(a.itemID != 0, b.itemID != 0);
        if (a.itemID != 0 && b.itemID != 0) {
            expectSameItems({itemOf(unseenPool, a.itemID)}, {itemOf(shownPool, b.itemID)}, "shape");
        }
    }
}

struct Drawing {
    std::string name;
    std::function<void(Pool&, Zib&)> draw;
};

void PrintTo(const Drawing& drawing, std::ostream* out) { *out << drawing.name; }

class Unseen : public ::testing::TestWithParam<Drawing> {
  protected:
    Unseen() {
        platform::testing::standInForWaits([this](double) { ++pauses; });
    }
    ~Unseen() override { platform::testing::standInForWaits({}); }

    int pauses = 0;
};

TEST_P(Unseen, DrawsItemForItemWhatTheShownStepsDraw) {
    Pool shownPool({.title = "shown"});
    Zib shown(shownPool);
    GetParam().draw(shownPool, shown);
    ASSERT_GT(pauses, 0) << "the shown steps pause";

    Pool unseenPool({.title = "unseen", .pos = "topright"});
    unseenPool.setautoupdate(false);
    EXPECT_FALSE(unseenPool.getautoupdate());
    const tk::App::Counters& counters = unseenPool.app()->counters();
    const std::uint64_t updatesBefore = counters.updates;
    pauses = 0;
    Zib unseen(unseenPool);
    GetParam().draw(unseenPool, unseen);
    EXPECT_EQ(counters.updates, updatesBefore) << "no update on the way";
    EXPECT_EQ(pauses, 0);
    unseenPool.update();

    expectSameItems(canvasOf(unseenPool), canvasOf(shownPool), "canvas item");
    expectSameAgents(unseenPool, shownPool);
}

void square(Zib& pen, double side) {
    for (int k = 0; k < 4; ++k) {
        pen.move(side);
        pen.turn(90);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Unseen,
    ::testing::Values(Drawing{"moves",
                              [](Pool&, Zib& pen) {
                                  pen.move(100);
                                  pen.turn(90);
                                  pen.jump(-40);
                                  pen.moveto(30, 70);
                                  pen.jumpto(-80, 20);
                                  pen.setx(10);
                                  pen.sety(-30);
                                  pen.setpos({50, -60});
                                  pen.move(0);
                                  pen.home();
                                  pen.move(33.3);
                              }},
                      Drawing{"turns",
                              [](Pool&, Zib& pen) {
                                  pen.setshape("turtle");
                                  pen.turn(123);
                                  pen.move(50);
                                  pen.turnto(350);
                                  pen.move(20);
                                  pen.turn(-720);
                                  pen.setangle(190);
                                  pen.move(10);
                                  pen.turnto(10);
                              }},
                      Drawing{"arcs",
                              [](Pool&, Zib& pen) {
                                  pen.circle(50, 90);
                                  pen.circle(-30, 200);
                                  pen.setcolor("blue");
                                  pen.circle(40, -120);
                                  pen.circle(20, 45, false);
                                  pen.move(10);
                              }},
                      Drawing{"circles",
                              [](Pool&, Zib& pen) {
                                  pen.circle(40);
                                  pen.turn(30);
                                  pen.circle(-25);
                                  pen.setfill(true);
                                  pen.setfillcolor("gold");
                                  pen.circle(30);
                                  pen.circle(15, std::nullopt, false);
                              }},
                      Drawing{"filled figures",
                              [](Pool&, Zib& pen) {
                                  pen.setfill(true);
                                  pen.setfillcolor("red");
                                  square(pen, 60);
                                  pen.jump(-100);
                                  for (int k = 0; k < 3; ++k) {
                                      pen.move(50);
                                      pen.turn(120);
                                  }
                                  pen.jumpto(-120, -100);
                                  pen.move(40);
                                  pen.circle(20, 180);
                                  pen.move(40);
                                  pen.turn(90);
                                  pen.move(35);  // misses its start by 5 px: stays lines
                              }},
                      Drawing{"dots",
                              [](Pool&, Zib& pen) {
                                  pen.dot();
                                  pen.setcolor("green");
                                  pen.jump(20);
                                  pen.dot(15);
                                  pen.move(20);
                              }},
                      Drawing{"stamps",
                              [](Pool&, Zib& pen) {
                                  pen.stamp();
                                  pen.setshape("turtle");
                                  pen.setbodycolor("green");
                                  pen.jump(40);
                                  pen.turn(30);
                                  pen.stamp();
                                  pen.setvisible(false);
                                  pen.jump(40);
                                  pen.stamp();
                                  pen.setanimate(false);
                                  pen.jump(30);
                                  pen.stamp();
                                  pen.setanimate(true);
                              }},
                      Drawing{"texts",
                              [](Pool&, Zib& pen) {
                                  pen.write("Home");
                                  pen.jump(-30);
                                  pen.setcolor("red");
                                  pen.write("a long text that wraps", 60);
                              }},
                      Drawing{"buttons",
                              [](Pool&, Zib& pen) {
                                  pen.button("Again", [](const PoolEvent&) {});
                                  pen.jump(-40);
                                  pen.setbodycolor("yellow");
                                  pen.button("Stop", [](const PoolEvent&) {});
                              }},
                      Drawing{"clear",
                              [](Pool&, Zib& pen) {
                                  pen.move(30);
                                  pen.move(30);
                                  pen.clear(pen.getlastitem());
                                  pen.circle(20);
                                  pen.clear();
                                  pen.dot();
                                  pen.move(-20);
                              }},
                      Drawing{"exit",
                              [](Pool& pool, Zib& pen) {
                                  Zib other(pool);
                                  other.move(50);
                                  other.circle(10, 90);
                                  other.exit();
                                  pen.move(20);
                                  Zib copy = pen.clone();
                                  copy.move(-30);
                                  copy.turn(45);
                              }},
                      Drawing{"hidden and not animated",
                              [](Pool&, Zib& pen) {
                                  pen.setvisible(false);
                                  pen.move(40);
                                  pen.turn(50);
                                  pen.circle(20, 90);
                                  pen.setanimate(false);
                                  pen.move(30);
                                  pen.circle(15, 60);
                                  pen.circle(10);
                                  pen.setanimate(true);
                                  pen.setvisible(true);
                                  pen.move(10);
                              }}),
    [](const ::testing::TestParamInfo<Drawing>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

class Autoupdate : public PoolFixture {
  protected:
    Zib pen{pool};
    int handled = 0;

    // What the window shows at the pool point (x, y): after the toolkit has drawn, or, for
    // `now`, as it is, without letting the toolkit draw (or run handlers) first.
    Pixel seenAt(double x, double y, bool now = false) {
        const int cx = static_cast<int>(pool._dx() + x), cy = static_cast<int>(pool._dy() - y);
        if (!now) {
            return pixelAt(pool, cx, cy);
        }
        tk::App& app = *pool.app();
        const std::string photo = app.grabWindow(pool.path(), cx, cy, 1, 1);
        const Pixel pixel = photoPixels(app, photo, 0, 0, 0, 0).at(0);
        app.call({"image", "delete", photo});
        return pixel;
    }
};

constexpr Pixel white{255, 255, 255};
constexpr Pixel black{0, 0, 0};

TEST_F(Autoupdate, IsOnUntilSwitchedOffAndThenShowsTheDrawingOnlyAtUpdate) {
    EXPECT_TRUE(pool.getautoupdate());
    pen.setspeed("max");
    pool.setautoupdate(false);
    pool.listen("<Timer>", [&](const PoolEvent&) { ++handled; });
    pen.setwidth(4);
    square(pen, 100);
    EXPECT_EQ(seenAt(50, 0, true), white) << "not drawn on the screen yet";
    EXPECT_EQ(handled, 0) << "no handler ran on the way";
    pool.update();
    EXPECT_EQ(handled, 1);
    for (const Point& side : {Point{50, 0}, Point{100, 50}, Point{50, 100}, Point{0, 50}}) {
        EXPECT_EQ(seenAt(side.first, side.second), black) << side.first << ", " << side.second;
    }
    // The agent's shape lies above the lines drawn after it was made.
    EXPECT_EQ(allItems().back(), shapeItem(pen));
}

TEST_F(Autoupdate, SwitchedOnAgainItShowsWhatWasDrawnAndEveryStepFromThenOn) {
    pen.setspeed("max");
    pool.setautoupdate(false);
    pen.setwidth(4);
    pen.move(100);
    pool.setautoupdate(true);
    EXPECT_EQ(seenAt(50, 0, true), black);
    EXPECT_EQ(allItems().back(), shapeItem(pen));
    const std::uint64_t before = updates();
    pen.move(100);  // 34 steps, each shown, and the line that replaces them
    EXPECT_EQ(updates() - before, 35u);
}

TEST_F(Autoupdate, TheEventLoopOfReadyShowsTheWholeDrawing) {
    pool.setautoupdate(false);
    pen.setwidth(4);
    pen.setspeed("max");
    square(pen, 100);
    pool.listen("<Timer-50>", [&](const PoolEvent&) {
        ++handled;
        EXPECT_EQ(seenAt(100, 50), black);
        EXPECT_EQ(allItems().back(), shapeItem(pen));
        pool.close();
    });
    pool.ready();
    EXPECT_EQ(handled, 1);
}

TEST_F(Autoupdate, APictureSavedMeanwhileHoldsTheWholeDrawing) {
    TempDir dir;
    pool.setautoupdate(false);
    pen.setwidth(4);
    square(pen, 100);
    pool.save(dir.file("square.png"));
    const Picture picture = readPicture(*pool.app(), dir.file("square.png"));
    const int x0 = picture.width / 2, y0 = picture.height / 2;  // the origin, near enough
    for (const Point& side : {Point{50, 0}, Point{100, 50}, Point{50, 100}, Point{0, 50}}) {
        EXPECT_TRUE(holdsNear(picture, x0 + static_cast<int>(side.first),
                              y0 - static_cast<int>(side.second), black))
            << side.first << ", " << side.second;
    }
}

}  // namespace
}  // namespace zib::testing
