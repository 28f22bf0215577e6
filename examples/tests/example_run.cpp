#include "example_run.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tk_test_support.hpp"

namespace zib::examples {

namespace {

// The canvas of the one top-level window that the example opened.
std::string exampleCanvas(tk::App& app) {
    for (const tk::Obj& window : app.call({"winfo", "children", "."}).elements()) {
        if (app.call({"winfo", "class", window}).str() != "Toplevel") {
            continue;
        }
        for (const tk::Obj& child : app.call({"winfo", "children", window}).elements()) {
            if (app.call({"winfo", "class", child}).str() == "Canvas") {
                return child.str();
            }
        }
    }
    return {};
}

}  // namespace

int runExample(int (*main)(), const std::function<void(Running&)>& whenWaiting, int timeoutMs) {
    const std::shared_ptr<tk::App> application = tk::App::current();
    tk::App& app = *application;
    app.call({"wm", "withdraw", "."});
    testing::Watchdog watchdog(app, timeoutMs);

    // Every animation step runs `update`, which runs timers too. A timer that keeps firing with
    // no `update` between, and none running around it, comes from the event loop itself: the
    // program has reached ready() and draws nothing more on its own. (On a slow machine one
    // `update` can outlast the timer's interval and run it several times over.) Three quiet
    // firings in a row, not two: a timer due right when ready() starts, such as a first tick,
    // runs only after this one.
    std::uint64_t updatesBefore = app.counters().updates;
    int quietFirings = 0;
    tk::Command poll;
    tk::Obj pollScript;
    poll = app.createCommand([&](auto) {
        const tk::App::Counters& counters = app.counters();
        const std::uint64_t updates = counters.updates;
        const bool insideUpdate = counters.updatesReturned != updates;
        quietFirings = updates == updatesBefore && !insideUpdate ? quietFirings + 1 : 0;
        updatesBefore = updates;
        if (quietFirings < 3) {
            app.call({"after", 10, pollScript});
            return;
        }
        Running running{app, exampleCanvas(app)};
        if (running.canvas.empty()) {
            ADD_FAILURE() << "the example opened no window with a canvas";
        } else {
            whenWaiting(running);
        }
        app.call({"destroy", "."});
    });
    pollScript = app.storedScript(poll);
    app.call({"after", 10, pollScript});
    return main();
}

}  // namespace zib::examples
