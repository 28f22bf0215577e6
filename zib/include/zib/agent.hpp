#pragma once

#include <memory>

namespace zib {

class Pool;
namespace detail {
struct AgentState;
}

// A drawing agent in a pool. A Zib is a handle: copies refer to the same agent, and the agent
// lives in its pool's registry until exit() or the pool's end, whatever happens to handles.
class Zib {
  public:
    explicit Zib(Pool& pool, bool visible = true);
    virtual ~Zib() = default;

    bool getactive() const;
    void exit();

    // Two handles are equal when they refer to the same agent.
    bool operator==(const Zib& other) const { return state_ == other.state_; }

  private:
    friend class Pool;
    explicit Zib(std::shared_ptr<detail::AgentState> state) : state_(std::move(state)) {}
    detail::AgentState& live() const;

    std::shared_ptr<detail::AgentState> state_;
};

}  // namespace zib
