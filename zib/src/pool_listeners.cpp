#include "pool_listeners.hpp"

#include <algorithm>
#include <iterator>
#include <set>

#include "zib/tk/tk_error.hpp"

namespace zib {

namespace {

// The words of a binding script. The module's scripts are a command name followed by `%`
// fields; Tk joins added ones with newlines.
std::set<std::string> wordsOf(const std::string& script) {
    std::set<std::string> words;
    std::size_t start = 0;
    while ((start = script.find_first_not_of(" \t\r\n;", start)) != std::string::npos) {
        std::size_t end = script.find_first_of(" \t\r\n;", start);
        words.insert(script.substr(start, end - start));
        start = end;
    }
    return words;
}

}  // namespace

Pool::Listeners::Listeners(tk::App& app, std::string root) : app(app), root(std::move(root)) {
    sweeper_ = app.createCommand([this](auto) {
        sweepTimer_.clear();
        retired_.clear();
    });
}

Pool::Listeners::~Listeners() {
    try {
        for (const auto& [id, command] : pendingTimers) {
            app.call({"after", "cancel", id});
        }
        if (!sweepTimer_.empty()) {
            app.call({"after", "cancel", sweepTimer_});
        }
        if (!close.name().empty() && app.windowExists(root)) {
            app.call({"wm", "protocol", root, "WM_DELETE_WINDOW", ""});  // Tk's own close again
        }
    } catch (const std::exception&) {
        // The application is already gone, and with it everything that could call us.
    }
}

void Pool::Listeners::releaseUnbound(const tk::Obj& canvas) {
    std::set<std::string> named;
    try {
        // Sequences are compared as Tk reads them: "<Right>" and "<KeyPress-Right>" are one
        // binding, so every bound sequence is asked, in Tk's own spelling.
        for (const tk::Obj& seq : app.call({"bind", canvas}).elements()) {
            named.merge(wordsOf(app.call({"bind", canvas, seq}).str()));
        }
    } catch (const TkError&) {
        return;  // without a full picture, keeping a command is safe and releasing it is not
    }
    auto unbound =
        std::stable_partition(bindings.begin(), bindings.end(),
                              [&](const auto& command) { return named.contains(command.name()); });
    std::move(unbound, bindings.end(), std::back_inserter(retired_));
    bindings.erase(unbound, bindings.end());
    sweepWhenIdle();
}

void Pool::Listeners::sweepWhenIdle() {
    if (retired_.empty() || !sweepTimer_.empty()) {
        return;
    }
    sweepTimer_ = app.call({"after", "idle", app.storedScript(sweeper_)}).str();
}

}  // namespace zib
