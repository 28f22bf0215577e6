#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench_harness.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// Animated moves and turns of an agent against plain Tcl scripts that make the same canvas
// calls: per step a move of the shape item, (drawing) a step line, a raise of the shape and an
// update; at the end of a drawing move the merged line and the deletion of the steps. The
// module raises only when something may lie above the shape, so its non-drawing steps save
// the raise that the plain side makes.
namespace zib::bench {

namespace {

constexpr int movesPerRound = 6;
constexpr double moveLength = 300;
constexpr int stepsPerMove = static_cast<int>(moveLength / 3) + 1;

}  // namespace

void benchAgents(Pool& pool) {
    tk::App& app = *pool.app();
    app.evalLiteral(R"tcl(
        # One animated move along x, step by step, as the module makes it.
        proc ::bench_move {c item n d draw} {
            set steps [expr {int(abs($d) / 3) + 1}]
            set mv [expr {double($d) / $steps}]
            for {set k 0} {$k < $n} {incr k} {
                set color [winfo rgb $c black]
                set x0 [lindex [$c coords $item] 0]
                set x $x0
                set lines {}
                for {set i 0} {$i < $steps} {incr i} {
                    $c move $item $mv 0
                    if {$draw} {
                        lappend lines [$c create line $x 150 [expr {$x + $mv}] 150 \
                            -fill #000000 -width 2 -capstyle round]
                        set x [expr {$x + $mv}]
                    }
                    $c raise $item
                    update
                }
                if {$draw} {
                    $c create line $x0 150 $x 150 -width 2 -fill #000000 -capstyle round
                    $c raise $item
                    update
                    $c delete {*}$lines
                }
                set mv [expr {-$mv}]
            }
        }
        # One instant full turn: read the points, rotate them, write them back, update.
        proc ::bench_turn {c item n xp yp} {
            for {set k 0} {$k < $n} {incr k} {
                set points [$c coords $item]
                set m [expr {-2 * acos(-1)}]
                set cs [expr {cos($m)}]
                set sn [expr {sin($m)}]
                set rotated {}
                foreach {px py} $points {
                    set dx [expr {$px - $xp}]
                    set dy [expr {$py - $yp}]
                    lappend rotated [expr {$xp + $dx * $cs - $dy * $sn}] [expr {$yp + $dy * $cs + $dx * $sn}]
                }
                $c coords $item $rotated
                update
            }
        }
    )tcl");

    Zib agent(pool);
    agent.setspeed("max");
    // The plain side moves an arrow of its own, created the same way.
    long long plainItem = pool.canvas({"create", "polygon", 200, 160, 210, 150, 200, 140, "-width",
                                       2, "-fill", "", "-outline", "#000000"})
                              .toInt();

    for (bool draw : {true, false}) {
        compare(
            draw ? "move 300 px drawing, per step" : "move 300 px, per step",
            movesPerRound * stepsPerMove,
            [&] {
                for (int k = 0; k < movesPerRound; ++k) {
                    draw ? agent.move(k % 2 ? -moveLength : moveLength)
                         : agent.jump(k % 2 ? -moveLength : moveLength);
                }
            },
            [&] {
                app.call({"::bench_move", pool.path(), plainItem, movesPerRound, moveLength,
                          draw ? 1 : 0});
            });
        agent.clear();
        pool.canvas({"delete", "all"});  // the plain side's lines; keeps item counts alike
        pool.canvas({"create", "image", 0, 0});
        plainItem = pool.canvas({"create", "polygon", 200, 160, 210, 150, 200, 140, "-width", 2,
                                 "-fill", "", "-outline", "#000000"})
                        .toInt();
        agent.setvisible(false);
        agent.setvisible(true);
    }

    constexpr int turns = 200;
    compare(
        "turn 360 at speed max, per step", turns,
        [&] {
            for (int k = 0; k < turns; ++k) {
                agent.turn(360);
            }
        },
        [&] {
            app.call({"::bench_turn", pool.path(), plainItem, turns, pool._dx(), pool._dy()});
        });

    // Memory: 10,000 drawing moves leave 10,000 line items.
    Zib pen(pool, false);
    pen.setspeed("max");
    for (int k = 0; k < 10000; ++k) {
        pen.move(1);
        pen.turn(k % 2 ? 91 : -89);
    }
    report("RSS after 10000 drawing moves", static_cast<double>(residentKilobytes()) / 1024.0,
           "MiB");

    // Pacing: how closely wait() keeps the delay of a step at speed 2.
    std::vector<double> errors;
    for (int k = 0; k < 200; ++k) {
        auto start = std::chrono::steady_clock::now();
        agent.wait(11.487);
        double waited =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        errors.push_back(std::abs(waited - 11.487) * 1000);
    }
    std::sort(errors.begin(), errors.end());
    report("wait(11.487) median error", errors[errors.size() / 2], "us");
    report("wait(11.487) worst error", errors.back(), "us");
}

}  // namespace zib::bench
