#include "zib/agent.hpp"

#include <algorithm>

#include "agent_state.hpp"
#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib {

Zib::Zib(Pool& pool, bool /*visible*/) : state_(std::make_shared<detail::AgentState>()) {
    state_->pool = &pool;
    pool.zibs_.push_back(state_);
}

detail::AgentState& Zib::live() const {
    if (!state_->pool) {
        throw ZibError("This Zib has exited and no longer lives in a Pool.");
    }
    return *state_;
}

bool Zib::getactive() const {
    return live().active;
}

void Zib::exit() {
    detail::AgentState& state = live();
    auto& zibs = state.pool->zibs_;
    zibs.erase(std::remove(zibs.begin(), zibs.end(), state_), zibs.end());
    state.pool = nullptr;
}

}  // namespace zib
