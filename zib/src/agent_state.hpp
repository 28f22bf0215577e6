#pragma once

namespace zib {
class Pool;
}

namespace zib::detail {

// What a Zib handle points to. The pool's registry holds it, so an agent outlives the handle
// that made it; `pool` is null once the agent has exited or its pool is gone.
struct AgentState {
    Pool* pool = nullptr;
    bool active = false;
    long long itemID = 0;  // the shape item on the canvas; 0 while hidden
};

}  // namespace zib::detail
