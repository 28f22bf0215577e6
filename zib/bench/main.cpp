#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "zib/color.hpp"
#include "zib/pool.hpp"

namespace zib::bench {
void benchBigDrawings();
void benchBridge(Pool& pool);
void benchAgents(Pool& pool);
void benchCrowds();
void benchLines();
void benchMemory(Pool& pool);
void benchSave();
void benchStartup();
void benchWaits(Pool& pool);
}  // namespace zib::bench

// Benchmarks of the module against plain Tcl/Tk doing the same canvas work in the same run.
// Names of groups given as arguments ("bridge", "crowds", ...) run only those groups.
int main(int argc, char** argv) {
    const std::vector<std::string> chosen(argv + 1, argv + argc);
    zib::Pool pool;
    const std::vector<std::pair<std::string, std::function<void()>>> groups = {
        {"bridge", [&] { zib::bench::benchBridge(pool); }},
        {"agents", [&] { zib::bench::benchAgents(pool); }},
        {"waits", [&] { zib::bench::benchWaits(pool); }},
        {"crowds", [] { zib::bench::benchCrowds(); }},
        {"lines", [] { zib::bench::benchLines(); }},
        // Colours resolve through the newest pool, and the pools of the groups before are gone.
        {"memory",
         [&] {
             zib::Color::register_(pool);
             zib::bench::benchMemory(pool);
         }},
        {"startup", [] { zib::bench::benchStartup(); }},
        {"save", [] { zib::bench::benchSave(); }},
        {"big", [] { zib::bench::benchBigDrawings(); }},
    };
    for (const auto& [name, run] : groups) {
        if (chosen.empty() || std::find(chosen.begin(), chosen.end(), name) != chosen.end()) {
            run();
        }
    }
    return 0;
}
