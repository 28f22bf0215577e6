// The window shown to the grader under a plan with a window check: the grader reads its pixels
// on a connection of its own and judges the saved drawing by them.

#include <string>

#include "grader_channel.hpp"
#include "grading.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

namespace zib::detail::grading {

void showWindowToGrader(Pool& pool) {
    const GradingPlan* current = plan();
    if (current == nullptr || current->windowCheck < 0) {
        return;
    }
    tk::App& app = *pool.app();
    const std::string window = app.call({"winfo", "id", pool.path()}).str();
    // A question the X server answers only after every request sent before it: once it has
    // answered, the window holds everything drawn.
    app.call({"winfo", "pointerxy", pool.path()});
    platform::tellGraderAndWait(current->windowCheck, "window " + window + "\n");
}

}  // namespace zib::detail::grading
