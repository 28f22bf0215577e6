#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "agent_fixture.hpp"

// Making an agent costs what its shape item costs: what the toolkit answers once per font or
// per pool is asked by the first agent only, and a shown agent appears with one update.
namespace zib::testing {
namespace {

class AgentMaking : public PoolFixture {
  protected:
    AgentMaking() {
        // Every `font` command the module runs, counted where Tk runs it.
        app.call({"trace", "add", "execution", "font", "enter", app.storedScript(fontCounter)});
    }

    struct Cost {
        std::uint64_t calls = 0, updates = 0;
        int fontQuestions = 0;
    };
    template <typename Making>
    Cost costOf(Making&& making) {
        const tk::App::Counters before = app.counters();
        fontQuestions = 0;
        making();
        return {app.counters().calls - before.calls, app.counters().updates - before.updates,
                fontQuestions};
    }

    tk::App& app = *pool.app();
    int fontQuestions = 0;
    tk::Command fontCounter =
        app.createCommand([this](std::span<const tk::Obj>) { ++fontQuestions; });
};

TEST_F(AgentMaking, AsksForItsFontOnceAndShowsItsShapeWithOneUpdate) {
    std::vector<Zib> agents;
    auto make = [&](bool visible) { return costOf([&] { agents.emplace_back(pool, visible); }); };
    const Cost first = make(true);
    EXPECT_GT(first.fontQuestions, 0) << "the first agent asks for its font";
    EXPECT_EQ(first.updates, 1u);
    const Cost second = make(true), third = make(true), hidden = make(false);
    for (const Cost& cost : {second, third}) {
        EXPECT_EQ(cost.fontQuestions, 0) << "the font is known from the first agent";
        EXPECT_EQ(cost.updates, 1u);
    }
    EXPECT_EQ(second.calls, third.calls) << "no dearer with every agent made";
    EXPECT_EQ(hidden.updates, 0u) << "a hidden agent shows nothing";
    EXPECT_EQ(hidden.fontQuestions, 0);
    // What a fresh agent reports does not depend on who asked.
    for (const Zib& agent : agents) {
        EXPECT_EQ(agent.getfont(), agents.front().getfont());
    }
    EXPECT_EQ(agents.front().getfont().size, 12);
    EXPECT_EQ(agents.front().getfont().style, "bold");
}

TEST_F(AgentMaking, AnotherFontIsAskedForOnceWhoeverSetsIt) {
    Zib first(pool), second(pool);
    const Cost firstCost = costOf([&] { first.setfont("Courier", 15, std::string("italic")); });
    const Cost secondCost = costOf([&] { second.setfont("Courier", 15, std::string("italic")); });
    EXPECT_EQ(firstCost.fontQuestions, 2) << "made, and asked what it actually is";
    EXPECT_EQ(secondCost.fontQuestions, 0);
    EXPECT_EQ(second.getfont(), first.getfont());
    // The size the system has nearest to 15 (Windows gives Courier at 16).
    EXPECT_NEAR(first.getfont().size, 15, 1);
}

}  // namespace
}  // namespace zib::testing
