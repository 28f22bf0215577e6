#include "bench_harness.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// The cost of the bridge itself: one canvas command and one `update`, each against a plain Tcl
// loop that makes exactly the same calls in the same interpreter.
namespace zib::bench {

void benchBridge(Pool& pool) {
    tk::App& app = *pool.app();
    app.evalLiteral(R"tcl(
        proc ::bench_coords {canvas item n} {
            for {set i 0} {$i < $n} {incr i} {
                $canvas coords $item $i 0 [expr {$i + 10}] 10
            }
        }
        proc ::bench_update {n} {
            for {set i 0} {$i < $n} {incr i} { update }
        }
    )tcl");
    long long item = pool.canvas({"create", "line", 0, 0, 10, 10}).toInt();

    constexpr int calls = 20000;
    compare(
        "bridge call (canvas coords)", calls,
        [&] {
            for (int i = 0; i < calls; ++i) {
                pool.canvas({"coords", item, i, 0, i + 10, 10});
            }
        },
        [&] {
            app.call({"::bench_coords", pool.path(), item, calls});
        });

    constexpr int updates = 5000;
    compare(
        "update", updates,
        [&] {
            for (int i = 0; i < updates; ++i) {
                app.update();
            }
        },
        [&] {
            app.call({"::bench_update", updates});
        });
}

}  // namespace zib::bench
