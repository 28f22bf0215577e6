#include "line_canvas.hpp"

namespace zib::bench {

void fillWithLines(Pool& pool, int count) {
    tk::App& app = *pool.app();
    app.evalLiteral(R"tcl(
        proc ::bench_draw_lines {c n} {
            for {set k 0} {$k < $n} {incr k} {
                set x [expr {($k * 37) % 380 + 10}]
                set y [expr {($k * 53) % 280 + 10}]
                $c create line $x $y [expr {$x + 5}] [expr {$y + 3}] -fill #000000 -width 2 \
                    -capstyle round
            }
        }
    )tcl");
    app.call({"::bench_draw_lines", pool.path(), count});
}

}  // namespace zib::bench
