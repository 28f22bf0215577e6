#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hand.hpp"
#include "program.hpp"
#include "zib/agent.hpp"
#include "zib/number.hpp"
#include "zib/pool.hpp"

namespace zib::fuzz {

// One program run against the module: its pool, its agents (exited ones stay in the list, so
// that the program can use them after their exit), and the items it made through canvas().
class Session {
  public:
    explicit Session(const Program& program);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void run();

  private:
    bool makePool();
    // One operation with the documented outcome checked; `depth` > 0 inside handlers.
    void runOp(const Op& op);
    void poolOp(const Op& op);
    void inputOp(const Op& op);
    void agentOp(const Op& op);
    void motionOp(Zib& agent, const Op& op);
    void drawingOp(Zib& agent, const Op& op);
    void appearanceOp(Zib& agent, const Op& op);
    void dialogOp(Zib& agent, const Op& op);
    void canvasOp(const Op& op);
    void checkAfter(const char* what);

    PoolHandler handlerRunning(const Op& op);
    std::optional<Zib> agentFor(const Op& op);
    // Animations take time in steps: a long one runs with animation off, a slow one at speed
    // "max", so that a program stays short. Both are calls of the module like any other.
    void keepShort(Zib& agent, double steps);
    std::set<std::string> allowedToplevels();

    const Program& program_;
    std::unique_ptr<Pool> pool_;
    std::string poolToplevel_;
    std::vector<Zib> agents_;
    std::vector<long long> ownItems_;
    int handlerRuns_ = 0;
    int depth_ = 0;
    bool restacked_ = false;
    Hand hand_;
};

// Arguments as the module's types, without undefined conversions on the way.
Number numberArgument(const Op& op, std::size_t index);
ColorValue colorArgument(const Op& op);
long long wholeNumber(double value);

}  // namespace zib::fuzz
