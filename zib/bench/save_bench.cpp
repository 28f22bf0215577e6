#include <filesystem>
#include <string>

#include "bench_harness.hpp"
#include "line_canvas.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// Saving a canvas of 10000 lines: the module's SVG, built item by item through the bridge,
// against the toolkit writing its own PostScript of the same canvas to a file.
namespace zib::bench {

void benchSave() {
    Pool pool({.title = "10000 lines to save", .pos = "topright"});
    tk::App& app = *pool.app();
    fillWithLines(pool, 10000);
    app.update();
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string svg = (folder / "zib-bench-save.svg").string();
    const std::string eps = (folder / "zib-bench-save.eps").string();
    compare(
        "save 10000 lines, SVG against the toolkit's PostScript", 1, [&] { pool.save(svg); },
        [&] {
            app.call({pool.path(), "postscript", "-x", 1, "-y", 1, "-width", 400, "-height", 300,
                      "-colormode", "color", "-file", eps});
        },
        7);
    std::filesystem::remove(svg);
    std::filesystem::remove(eps);
}

}  // namespace zib::bench
