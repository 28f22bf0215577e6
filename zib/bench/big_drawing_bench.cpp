#include <string>
#include <vector>

#include "bench_harness.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// Big drawings with autoupdate off: a walk of 10,000 moves and turns, shown by one update at
// the end, against plain Tcl creating the same 10,000 lines and updating once; then the making
// of an agent against plain Tcl creating its shape item.
namespace zib::bench {

namespace {

constexpr int moves = 10000;
constexpr double length = 100;
constexpr double angle = 123;
constexpr int rounds = 7;

void benchWalk() {
    Pool pool({.title = "10000 moves unseen"});
    tk::App& app = *pool.app();
    app.evalLiteral(R"tcl(
        # The same walk's lines, as a program on plain Tk makes them (tagged, to be deleted
        # after the round), then one update.
        proc ::bench_walk {c n d a x y} {
            set h 0.0
            set turn [expr {$a * acos(-1) / 180}]
            for {set i 0} {$i < $n} {incr i} {
                set nx [expr {$x + $d * cos($h)}]
                set ny [expr {$y - $d * sin($h)}]
                $c create line $x $y $nx $ny -fill #000000 -width 2 -capstyle round -tags walk
                set x $nx
                set y $ny
                set h [expr {$h + $turn}]
            }
            update
        }
    )tcl");
    pool.setautoupdate(false);
    Zib pen(pool);
    const Side unseen{[&] {
                          for (int k = 0; k < moves; ++k) {
                              pen.move(length);
                              pen.turn(angle);
                          }
                          pool.update();
                      },
                      [&] {
                          pen.clear();
                          pen.home();
                          pool.update();
                      }};
    const Side plain{
        [&] {
            app.call({"::bench_walk", pool.path(), moves, length, angle, pool._dx(), pool._dy()});
        },
        [&] {
            pool.canvas({"delete", "walk"});
            pool.update();
        }};
    const std::vector<double> result = medians(moves, {unseen, plain}, rounds);
    printComparison("10000 moves with autoupdate off, then one update, per move", result[0],
                    result[1]);

}

void benchMaking() {
    Pool pool({.title = "agents made"});
    tk::App& app = *pool.app();
    app.evalLiteral(R"tcl(
        # An agent's shape item: the arrow, outlined, moved onto the origin, shown.
        proc ::bench_make_arrows {c n x y} {
            for {set i 0} {$i < $n} {incr i} {
                set item [$c create polygon 0 10 10 0 0 -10 -width 2 -outline #000000 -fill {} \
                    -tags arrow]
                $c move $item $x $y
                update
            }
        }
    )tcl");
    constexpr int agents = 100;
    std::vector<Zib> made;
    made.reserve(agents);
    const Side zibSide{[&] {
                           for (int k = 0; k < agents; ++k) {
                               made.emplace_back(pool);
                           }
                       },
                       [&] {
                           for (Zib& agent : made) {
                               agent.exit();
                           }
                           made.clear();
                           pool.update();
                       }};
    const Side plain{
        [&] {
            app.call({"::bench_make_arrows", pool.path(), agents, pool._dx(), pool._dy()});
        },
        [&] {
            pool.canvas({"delete", "arrow"});
            pool.update();
        }};
    const std::vector<double> result = medians(agents, {zibSide, plain});
    printComparison("making an agent (the constructor)", result[0], result[1]);
}

}  // namespace

void benchBigDrawings() {
    benchWalk();
    benchMaking();
}

}  // namespace zib::bench
