#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/obj.hpp"

namespace zib {

// Every script that Tk stores for a pool (canvas bindings, timers, the close protocol) names
// one of these commands. Each is released once nothing can call it any more, so a program
// that re-binds its keys for every move does not pile up commands.
struct Pool::Listeners {
    Listeners(tk::App& app, std::string root);
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;
    // Cancels what Tk would still call: pending timers, a host window's close protocol.
    ~Listeners();

    // Retires the binding commands that no binding of the canvas names any more.
    void releaseUnbound(const tk::Obj& canvas);

    tk::App& app;
    std::string root;
    tk::Command close;
    std::vector<tk::Command> bindings;
    std::map<std::string, tk::Command> pendingTimers;  // by Tk's timer identifier
    std::set<std::string> hinted;  // sequences bound once already: a hint about one comes once

  private:
    void sweepWhenIdle();

    // Unbound, but the event being handled may still run them: when a handler replaces the
    // bindings of its own sequence, Tk goes on with the rest of the script it started.
    std::vector<tk::Command> retired_;
    tk::Command sweeper_;
    std::string sweepTimer_;  // the pending idle sweep, if any
};

}  // namespace zib
