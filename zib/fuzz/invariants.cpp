#include "invariants.hpp"

#include <algorithm>

#include "agent_state.hpp"
#include "findings.hpp"
#include "windows.hpp"

namespace zib::detail {

// The module's handles keep their state private; the fuzzer reads it like the module's tests.
struct AgentAccess {
    static const AgentState& of(const Zib& agent) { return *agent.state_; }
};

}  // namespace zib::detail

namespace zib::fuzz {

namespace {

bool markerRan = false;

bool itemExists(Pool& pool, long long item) {
    return !pool.app()->call(pool.path(), {"type", item}).str().empty();
}

std::string agentName(std::size_t index) { return "agent #" + std::to_string(index); }

void checkRegistered(Pool& pool) {
    std::size_t index = 0;
    for (const Zib& agent : pool.getzibs()) {
        const detail::AgentState& state = detail::AgentAccess::of(agent);
        if (state.pool != &pool) {
            finding("registered " + agentName(index) + " does not belong to its pool");
        }
        if ((state.itemID != 0) != state.visible) {
            finding("registered " + agentName(index) +
                    (state.visible ? " is shown without" : " is hidden but has") + " a shape item");
        }
        if (state.itemID != 0 && !itemExists(pool, state.itemID)) {
            finding("the shape item of registered " + agentName(index) + " is gone");
        }
        ++index;
    }
}

void checkExited(Pool& pool, const std::vector<Zib>& handles) {
    for (std::size_t index = 0; index < handles.size(); ++index) {
        const detail::AgentState& state = detail::AgentAccess::of(handles[index]);
        if (state.pool) {
            continue;
        }
        if (state.itemID != 0 && itemExists(pool, state.itemID)) {
            finding("exited " + agentName(index) + " left its shape on the canvas");
        }
        for (const auto* items : {&state.itemlist, &state.arclines}) {
            for (long long item : *items) {
                if (itemExists(pool, item)) {
                    finding("exited " + agentName(index) + " left item " + std::to_string(item) +
                            " on the canvas");
                }
            }
        }
        for (const auto& [item, button] : state.buttons) {
            if (itemExists(pool, item) ||
                pool.app()->call({"winfo", "exists", button.path}).toBool()) {
                finding("exited " + agentName(index) + " left a push button");
            }
        }
    }
}

void checkStacking(Pool& pool) {
    std::vector<long long> shapes;
    for (const Zib& agent : pool.getzibs()) {
        if (long long item = detail::AgentAccess::of(agent).itemID; item != 0) {
            shapes.push_back(item);
        }
    }
    std::vector<long long> all;
    for (const tk::Obj& item : pool.app()->call(pool.path(), {"find", "all"}).elements()) {
        all.push_back(item.toInt());
    }
    // The shapes among themselves may wait for the next refresh to be in registry order (a
    // shape shown anew starts on top); no other item may lie above any of them.
    auto isShape = [&](long long item) {
        return std::find(shapes.begin(), shapes.end(), item) != shapes.end();
    };
    auto firstShape = std::find_if(all.begin(), all.end(), isShape);
    auto traceAbove = std::find_if_not(firstShape, all.end(), isShape);
    if (traceAbove != all.end()) {
        std::string order;
        for (long long item : all) {
            order += " " + std::to_string(item);
        }
        finding("item " + std::to_string(*traceAbove) + " lies above an agent's shape:" + order);
    }
}

}  // namespace

void checkPool(Pool& pool, const std::vector<Zib>& handles, bool restackedThroughCanvas) {
    tk::App& app = *pool.app();
    if (!app.hasMainWindow() || !app.call({"winfo", "exists", pool.path()}).toBool()) {
        return;  // closed: nothing of it is left to look at
    }
    if (restackedThroughCanvas) {
        pool._refresh();
        if (!app.hasMainWindow() || !app.call({"winfo", "exists", pool.path()}).toBool()) {
            return;
        }
    }
    checkRegistered(pool);
    checkExited(pool, handles);
    if (pool.getautoupdate()) {
        checkStacking(pool);  // with autoupdate off the shapes go on top at the next update
    }
}

void checkToplevels(tk::App& app, const std::set<std::string>& allowed, const char* after) {
    for (const std::string& window : toplevelWindows(app)) {
        if (!allowed.contains(window)) {
            finding(std::string("top-level window ") + window + " is left after " + after);
        }
    }
}

void noteMarkerRan() { markerRan = true; }

void checkMarker(const char* after) {
    if (markerRan) {
        finding(std::string("a text of the program ran as a Tcl command, seen after ") + after);
    }
}

}  // namespace zib::fuzz
