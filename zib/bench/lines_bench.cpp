#include "bench_harness.hpp"
#include "line_canvas.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// Hiding and showing an agent on a canvas full of traces: the canvas work of a show and a hide
// does not grow with the traces, so neither should the agent's.
namespace zib::bench {

void benchLines() {
    Pool lines({.title = "10000 lines", .pos = "topright"});
    Pool empty({.title = "no lines", .pos = "bottomleft"});
    tk::App& app = *lines.app();
    app.evalLiteral(R"tcl(
        # The canvas calls of hiding and showing an arrow, re-centring included.
        proc ::bench_hide_show {c n} {
            set item [$c create polygon 0 10 10 0 0 -10 -width 2]
            for {set i 0} {$i < $n} {incr i} {
                $c delete $item
                update; winfo width $c; update; winfo height $c; update
                set item [$c create polygon 0 10 10 0 0 -10 -width 2]
                $c move $item 200 150
                winfo rgb $c black
                $c itemconfigure $item -outline #000000
                update
                $c itemconfigure $item -fill {}
                update
                set points [$c coords $item]
                $c coords $item $points
                update
                update; winfo width $c; update; winfo height $c; update
            }
            $c delete $item
        }
    )tcl");
    fillWithLines(lines, 10000);
    Zib crowded(lines), alone(empty);
    constexpr int rounds = 10;
    auto hideShow = [](Zib& agent) {
        return [&agent] {
            for (int k = 0; k < rounds; ++k) {
                agent.setvisible(false);
                agent.setvisible(true);
            }
        };
    };
    compareSizes("hide and show", "10000 lines", "no lines", rounds, {hideShow(crowded)},
                 {hideShow(alone)}, {[&] {
                     app.call({"::bench_hide_show", lines.path(), rounds});
                 }});
}

}  // namespace zib::bench
