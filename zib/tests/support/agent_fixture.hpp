#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent_state.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib::detail {

struct AgentAccess {
    static const AgentState& of(const Zib& agent) { return *agent.state_; }
};

}  // namespace zib::detail

namespace zib::testing {

inline const detail::AgentState& fields(const Zib& agent) { return detail::AgentAccess::of(agent); }

// A pool of 400 x 300 with its origin at canvas point (200, 150), and ways to look at what
// agents left on its canvas.
class PoolFixture : public ::testing::Test {
  protected:
    Pool pool;

    std::uint64_t updates() const { return pool.app()->counters().updates; }
    std::vector<double> coords(long long item) {
        std::vector<double> values;
        for (const tk::Obj& value : pool.canvas({"coords", item}).elements()) {
            values.push_back(value.toDouble());
        }
        return values;
    }
    std::string type(long long item) { return pool.canvas({"type", item}).str(); }
    std::string option(long long item, const char* name) {
        return pool.canvas({"itemcget", item, name}).str();
    }
    std::vector<long long> allItems() {
        std::vector<long long> items;
        for (const tk::Obj& item : pool.canvas({"find", "all"}).elements()) {
            items.push_back(item.toInt());
        }
        return items;
    }
    long long shapeItem(const Zib& agent) { return fields(agent).itemID; }
};

// The ZibError message of a call, or "(no error)".
template <typename Call>
std::string refusal(Call&& call) {
    try {
        call();
    } catch (const ZibError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace zib::testing
