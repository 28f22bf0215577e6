#include <string>

#include "bench_harness.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// Memory that stays behind when nothing should: a score written and cleared again and again,
// and agents made and exited, against plain Tcl doing the canvas work of the same rounds.
namespace zib::bench {

namespace {

constexpr int rounds = 10000;

// The growth of the resident memory over `rounds` runs of `work`, after a warm-up that lets
// the allocators reach their working size.
long long growth(const std::function<void(int)>& work) {
    for (int k = 0; k < rounds / 10; ++k) {
        work(k);
    }
    const long long before = residentKilobytes();
    for (int k = 0; k < rounds; ++k) {
        work(k);
    }
    return residentKilobytes() - before;
}

double namedFonts(tk::App& app) {
    return static_cast<double>(app.call({"font", "names"}).elements().size());
}

}  // namespace

void benchMemory(Pool& pool) {
    tk::App& app = *pool.app();
    app.evalLiteral(R"tcl(
        set ::bench_font [font create -family Helvetica -size 12 -weight bold]
        proc ::bench_text {c} {
            $c delete [$c create text 10 10 -anchor sw -fill #000000 -font $::bench_font \
                -text "Score: 100"]
            update
        }
        proc ::bench_polygon {c} {
            $c delete [$c create polygon 0 10 10 0 0 -10 -width 2]
            update
        }
    )tcl");

    Zib writer(pool, false);
    const long long written = growth([&](int k) {
        writer.write("Score: " + std::to_string(k));
        writer.clear(writer.getlastitem());
    });
    report("RSS growth over 10000 write and clear rounds", static_cast<double>(written), "KB");
    report("named fonts after them", namedFonts(app), "fonts");
    const long long plainText = growth([&](int) { app.call({"::bench_text", pool.path()}); });
    report("RSS growth over 10000 plain text items made and deleted",
           static_cast<double>(plainText), "KB");

    const long long agents = growth([&](int) { Zib(pool, false).exit(); });
    report("RSS growth over 10000 agents made and exited", static_cast<double>(agents), "KB");
    report("named fonts after them", namedFonts(app), "fonts");
    const long long plainPolygons = growth([&](int) {
        app.call({"::bench_polygon", pool.path()});
    });
    report("RSS growth over 10000 plain polygons made and deleted",
           static_cast<double>(plainPolygons), "KB");
}

}  // namespace zib::bench
