// The module's own counted handle (what Zib and Pool hold) and erased function (what a
// PoolHandler is): object lifetimes through copies, moves and assignments of every kind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "zib/detail/counted_handle.hpp"
#include "zib/detail/erased_function.hpp"
#include "zib/pool_event.hpp"

namespace zib::detail {
namespace {

// Counts the objects of its kind that live, and how many ended.
struct Census {
    int alive = 0;
    int ended = 0;
};

struct Counted {
    explicit Counted(Census& census, int value = 0) : census(&census), value(value) {
        ++census.alive;
    }
    Counted(const Counted& other) : census(other.census), value(other.value) { ++census->alive; }
    Counted& operator=(const Counted&) = delete;
    ~Counted() {
        --census->alive;
        ++census->ended;
    }
    Census* census;
    int value;
};

// A chain whose links are reached only through the link before.
struct Link {
    Link(Census& census, int value) : counted(census, value) {}
    Counted counted;
    CountedHandle<Link> next;
};

TEST(CountedHandle, CopiesShareTheObjectWhichEndsWithTheLastHandle) {
    Census census;
    {
        auto first = CountedHandle<Counted>::make(census, 7);
        CountedHandle<Counted> second = first;
        EXPECT_EQ(first, second);
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(first.handles(), 2);
        first.reset();
        EXPECT_FALSE(first);
        EXPECT_EQ(census.alive, 1) << "one handle still names it";
        EXPECT_EQ(second->value, 7);
        std::vector<CountedHandle<Counted>> many(5, second);
        EXPECT_EQ(second.handles(), 6);
    }
    EXPECT_EQ(census.alive, 0);
    EXPECT_EQ(census.ended, 1) << "ended once, by the last handle";
}

TEST(CountedHandle, MovesHandOverWithoutCountingAndSelfAssignmentKeepsTheObject) {
    Census census;
    auto handle = CountedHandle<Counted>::make(census, 3);
    CountedHandle<Counted> moved = std::move(handle);
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.handles(), 0);
    EXPECT_EQ(moved.handles(), 1);
    CountedHandle<Counted>& alias = moved;
    moved = alias;
    moved = std::move(alias);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->value, 3);
    EXPECT_EQ(moved.handles(), 1);
    EXPECT_EQ(census.ended, 0);
    handle = std::move(moved);
    EXPECT_EQ(handle.handles(), 1);
    handle = CountedHandle<Counted>();
    EXPECT_EQ(census.ended, 1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(CountedHandle<Counted>(), CountedHandle<Counted>()) << "two empty handles";
}

TEST(CountedHandle, AssigningWhatOnlyTheOldObjectReachesKeepsIt) {
    Census census;
    auto head = CountedHandle<Link>::make(census, 1);
    head->next = CountedHandle<Link>::make(census, 2);
    head->next->next = CountedHandle<Link>::make(census, 3);
    head = head->next;  // the old head ends, and with it the only other handle to link 2
    ASSERT_TRUE(head);
    EXPECT_EQ(head->counted.value, 2);
    EXPECT_EQ(census.ended, 1);
    head = std::move(head->next);  // the same through a move
    ASSERT_TRUE(head);
    EXPECT_EQ(head->counted.value, 3);
    EXPECT_EQ(census.ended, 2);
    head.reset();
    EXPECT_EQ(census.alive, 0);
}

// A handler that counts its own calls in its copy of `calls`.
struct CountingFunctor {
    Counted counted;
    int calls = 0;
    void operator()(const PoolEvent&) { ++calls; }
};

int pointerCalls = 0;
void countPointerCall(const PoolEvent&) { ++pointerCalls; }

TEST(ErasedFunction, TakesEveryKindOfFunctionObjectAndDropsItsResult) {
    std::vector<std::string> seen;
    const PoolEvent key{.type = "Key", .name = "a"};
    std::vector<PoolHandler> handlers{
        [&seen](const PoolEvent& e) { seen.push_back("lambda " + e.name); },
        [](const PoolEvent&) { ++pointerCalls; },  // no captures
        &countPointerCall,
        countPointerCall,  // the function itself, never null
        std::function<void(const PoolEvent&)>([&seen](const PoolEvent&) { seen.push_back("std"); }),
        [&seen](const PoolEvent&) {
            seen.push_back("result");
            return 42;
        },
    };
    pointerCalls = 0;
    for (const PoolHandler& handler : handlers) {
        ASSERT_TRUE(handler);
        handler(key);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"lambda a", "std", "result"}));
    EXPECT_EQ(pointerCalls, 3);
    // Back into the standard wrapper, as a program may store it.
    std::function<void(const PoolEvent&)> standard = handlers[0];
    standard(key);
    EXPECT_EQ(seen.back(), "lambda a");
}

TEST(ErasedFunction, EmptyFormsStandForNoFunctionAndRefuseACall) {
    void (*null)(const PoolEvent&) = nullptr;
    const std::vector<std::pair<const char*, PoolHandler>> cases{
        {"default", PoolHandler()},
        {"braces", {}},
        {"nullptr", nullptr},
        {"null_pointer", null},
        {"empty_std_function", std::function<void(const PoolEvent&)>()},
    };
    for (const auto& [name, handler] : cases) {
        EXPECT_FALSE(handler) << name;
        EXPECT_THROW(handler(PoolEvent{}), std::bad_function_call) << name;
        PoolHandler copy = handler;
        EXPECT_FALSE(copy) << name;
    }
}

TEST(ErasedFunction, CopiesOwnTheirFunctionObjectAndEachEndsOnce) {
    Census census;
    const PoolEvent event{};
    {
        PoolHandler counting = [n = 0, counted = Counted(census)](const PoolEvent&) mutable {
            ++n;
            if (n > 1) {
                throw std::runtime_error("called twice");
            }
        };
        EXPECT_EQ(census.alive, 1);
        PoolHandler copy = counting;
        EXPECT_EQ(census.alive, 2) << "a copy holds a function object of its own";
        counting(event);
        copy(event);  // its own count: still the first call
        EXPECT_THROW(counting(event), std::runtime_error);
        PoolHandler moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(census.alive, 2) << "a move copies nothing";
        PoolHandler& alias = moved;
        moved = alias;
        moved = std::move(alias);
        ASSERT_TRUE(moved);
        EXPECT_THROW(moved(event), std::runtime_error) << "self-assignment kept the same object";
        EXPECT_EQ(census.alive, 2);
        moved = counting;  // the old one ends, a copy of the other arrives
        EXPECT_EQ(census.alive, 2);
        EXPECT_EQ(census.ended, 3) << "the moved-out one and the replaced one";
        moved = nullptr;
        EXPECT_EQ(census.alive, 1);
    }
    EXPECT_EQ(census.alive, 0);
    {
        CountingFunctor functor{Counted(census)};
        PoolHandler handler = functor;
        handler(event);
        handler(event);
        EXPECT_EQ(functor.calls, 0) << "the handler called its own copy";
    }
    EXPECT_EQ(census.alive, 0);
}

TEST(ErasedFunction, AFunctionObjectMayReplaceItsOwnWrapperWhenTheCallerKeepsACopy) {
    // What the module does when a handler rebinds its own sequence: the bridge runs a copy.
    Census census;
    PoolHandler slot;
    std::vector<int> values;
    slot = [&slot, &values, counted = Counted(census, 5)](const PoolEvent&) {
        slot = [&values](const PoolEvent&) { values.push_back(0); };
        values.push_back(counted.value);  // its own copy still lives
    };
    const PoolHandler running = slot;
    running(PoolEvent{});
    slot(PoolEvent{});
    EXPECT_EQ(values, (std::vector<int>{5, 0}));
}

}  // namespace
}  // namespace zib::detail
