#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bench_harness.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// What pacing costs the machine: the agent's wait against Tcl's sleeping `after N`, and paced
// animation against plain Tcl making the same canvas steps with `after` sleeps between them.
// Besides how late a wait ends, each side's processor time is measured: a wait that keeps a
// core busy shows there, not in the time.
namespace zib::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The cost of one side's share of the alternating runs.
struct Cost {
    std::vector<double> lateness;  // microseconds past the asked length, one per wait
    double cpuSeconds = 0;
    double wallSeconds = 0;
};

void measure(Cost& cost, const std::function<void()>& work, double askedMilliseconds = 0) {
    const double cpu = threadCpuSeconds();
    const Clock::time_point start = Clock::now();
    work();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    cost.cpuSeconds += threadCpuSeconds() - cpu;
    cost.wallSeconds += elapsed;
    cost.lateness.push_back((elapsed - askedMilliseconds / 1000) * 1e6);
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

void compareWaits(tk::App& app, const Zib& agent) {
    struct Series {
        int ms;
        int count;
    };
    // Enough waits that the 99th percentile is not simply the latest one, except for the long
    // waits, where that would take minutes: there it is the latest of 40.
    for (const Series series :
         {Series{1, 2000}, Series{10, 600}, Series{60, 200}, Series{500, 40}}) {
        Cost zibSide, plainSide;
        // One of each in turn, so that a machine that gets busier favours neither side.
        for (int k = 0; k < series.count; ++k) {
            measure(
                zibSide, [&] { agent.wait(series.ms); }, series.ms);
            measure(
                plainSide,
                [&] {
                    app.call({"after", series.ms});
                },
                series.ms);
        }
        const std::string name = "wait(" + std::to_string(series.ms) + ") against after " +
                                 std::to_string(series.ms) + ", ";
        printComparison(name + "median overshoot", quantile(zibSide.lateness, 0.5),
                        quantile(plainSide.lateness, 0.5));
        printComparison(name + "99th percentile overshoot", quantile(zibSide.lateness, 0.99),
                        quantile(plainSide.lateness, 0.99));
        printComparison(name + "CPU per waited second", zibSide.cpuSeconds / zibSide.wallSeconds,
                        plainSide.cpuSeconds / plainSide.wallSeconds, "s", 4);
    }
}

void printPacing(const std::string& name, int steps, const Cost& zibSide, const Cost& plainSide) {
    printComparison(name + ", CPU per wall second", zibSide.cpuSeconds / zibSide.wallSeconds,
                    plainSide.cpuSeconds / plainSide.wallSeconds, "s", 4);
    printComparison(name + ", wall time per step", zibSide.wallSeconds / steps * 1e6,
                    plainSide.wallSeconds / steps * 1e6);
}

}  // namespace

void benchWaits(Pool& pool) {
    tk::App& app = *pool.app();
    // The module's paced steps: a drawing move is per step a move of the shape, a step line, a
    // raise and an update, then the delay; a turn is per step new coordinates of the shape,
    // the delay and an update. Tcl's `after` sleeps whole milliseconds only.
    app.evalLiteral(R"tcl(
        set ::pace_x 200
        set ::pace_y 150
        proc ::paced_move {c item d heading delay} {
            set steps [expr {int(abs($d) / 3) + 1}]
            set rad [expr {$heading * acos(-1) / 180}]
            set mvx [expr {$d * cos($rad) / $steps}]
            set mvy [expr {-$d * sin($rad) / $steps}]
            set x0 $::pace_x
            set y0 $::pace_y
            set lines {}
            for {set i 0} {$i < $steps} {incr i} {
                $c move $item $mvx $mvy
                set x [expr {$::pace_x + $mvx}]
                set y [expr {$::pace_y + $mvy}]
                lappend lines [$c create line $::pace_x $::pace_y $x $y -fill #000000 \
                    -width 1 -capstyle round]
                set ::pace_x $x
                set ::pace_y $y
                $c raise $item
                update
                after $delay
            }
            $c create line $x0 $y0 $::pace_x $::pace_y -width 1 -fill #000000 -capstyle round
            $c raise $item
            $c delete {*}$lines
        }
        proc ::paced_turn {c item degrees delay} {
            set phi [expr {-$degrees * acos(-1) / 180}]
            set steps [expr {int(abs($phi / acos(-1) * 30)) + 1}]
            set m [expr {$phi / $steps}]
            set cs [expr {cos($m)}]
            set sn [expr {sin($m)}]
            set points [$c coords $item]
            for {set i 0} {$i < $steps} {incr i} {
                set rotated {}
                foreach {px py} $points {
                    set dx [expr {$px - $::pace_x}]
                    set dy [expr {$py - $::pace_y}]
                    lappend rotated [expr {$::pace_x + $dx * $cs - $dy * $sn}] \
                        [expr {$::pace_y + $dy * $cs + $dx * $sn}]
                }
                set points $rotated
                $c coords $item $points
                after $delay
                update
            }
        }
    )tcl");

    Zib agent(pool);
    compareWaits(app, agent);

    const long long plainItem = pool.canvas({"create", "polygon", 200, 160, 210, 150, 200, 140,
                                             "-width", 1, "-fill", "", "-outline", "#000000"})
                                    .toInt();
    {
        // Speed 1: 40 ms after every step, 34 steps a side and 16 a corner.
        agent.setspeed(1);
        Cost zibSide, plainSide;
        measure(zibSide, [&] {
            for (int side = 0; side < 4; ++side) {
                agent.move(100);
                agent.turn(90);
            }
        });
        measure(plainSide, [&] {
            for (int side = 0; side < 4; ++side) {
                app.call({"::paced_move", pool.path(), plainItem, 100, side * 90, 40});
                app.call({"::paced_turn", pool.path(), plainItem, 90, 40});
            }
        });
        printPacing("square of 100 px at speed 1", 4 * (34 + 16), zibSide, plainSide);
    }
    {
        // Speed 5: 40 / 5^1.8 = 2.21 ms after every step; plain Tcl sleeps 2 ms, so only the
        // processor time per second compares fairly here.
        agent.setspeed(5);
        constexpr int rounds = 4;
        Cost zibSide, plainSide;
        for (int round = 0; round < rounds; ++round) {
            const double length = round % 2 ? -300 : 300;
            measure(zibSide, [&] { agent.move(length); });
            measure(plainSide, [&] {
                app.call({"::paced_move", pool.path(), plainItem, length, 0, 2});
            });
        }
        printComparison("move 300 px at speed 5, CPU per wall second",
                        zibSide.cpuSeconds / zibSide.wallSeconds,
                        plainSide.cpuSeconds / plainSide.wallSeconds, "s", 4);
    }
    agent.clear();
}

}  // namespace zib::bench
