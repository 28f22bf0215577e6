#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tk_test_support.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib {
namespace {

TEST(Bridge, TclExitIsGoneSoNoScriptCanEndTheProcess) {
    auto app = tk::App::current();
    EXPECT_THROW(app->call({"exit", 3}), TkError);
}

TEST(Bridge, ToolkitFailuresAreTkErrorsWithTheToolkitsMessage) {
    auto app = tk::App::current();
    try {
        app->call({"winfo", "width", ".nosuchwindow"});
        FAIL() << "no error";
    } catch (const ZibError&) {
        FAIL() << "a toolkit failure must not look like the module's own refusal";
    } catch (const TkError& error) {
        EXPECT_STREQ(error.what(), "bad window path name \".nosuchwindow\"");
    }
}

TEST(Bridge, EveryWordStaysOneWordWhateverItHolds) {
    auto app = tk::App::current();
    testing::TempDir dir;
    const std::string marker = dir.file("ran");
    const std::vector<std::string> hostiles = {"[exec touch " + marker + "]", "$tcl_version", "{",
                                               "\\", "%W ; exec touch " + marker};
    for (const std::string& hostile : hostiles) {
        EXPECT_EQ(app->call({"set", "value", hostile}).str(), hostile);
        EXPECT_EQ(app->call({"list", hostile}).elements().at(0).str(), hostile);
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// A word is made inside a braced list, where an exception from its constructor is not safe
// with every compiler (g++ 12 releases the list's elements twice when the list stands in a
// branch of a conditional expression). Text that cannot be passed on whole is refused by the
// call instead, before any of the command reaches Tcl.
TEST(Bridge, AWordThatCannotHoldItsTextIsRefusedByTheCallAndNothingRuns) {
    auto app = tk::App::current();
    const std::string cut("a\0b", 3);
    for (const bool first : {true, false}) {
        const std::string_view view = cut;
        EXPECT_THROW(first ? app->call({"set", "::zibRefused", "kept", cut})
                           : app->call({"set", "::zibRefused", view}),
                     std::invalid_argument);
        EXPECT_THROW(app->call(tk::Word("set"), {"::zibRefused", cut}), std::invalid_argument);
        const std::vector<tk::Word> words{"set", "::zibRefused", cut};
        EXPECT_THROW(app->call(words), std::invalid_argument);
    }
    EXPECT_FALSE(app->call({"info", "exists", "::zibRefused"}).toBool());
}

TEST(Bridge, CallbackFailureInsideACallReachesTheCallerAsTheOriginalException) {
    auto app = tk::App::current();
    tk::Command failing =
        app->createCommand([](auto) { throw std::invalid_argument("not a number"); });
    EXPECT_THROW(app->call({failing.name()}), std::invalid_argument);
    // Once reported, the failure is not handed to later, unrelated calls.
    EXPECT_THROW(app->call({"winfo", "width", ".none"}), TkError);
}

TEST(Bridge, CallbackReceivesItsArgumentsAndPercentFields) {
    auto app = tk::App::current();
    std::vector<std::string> received;
    tk::Command command = app->createCommand([&](std::span<const tk::Obj> args) {
        for (const tk::Obj& arg : args) {
            received.push_back(arg.str());
        }
    });
    app->call({command.name(), "a b", "[x]"});
    EXPECT_EQ(received, (std::vector<std::string>{"a b", "[x]"}));
    EXPECT_THROW(app->storedScript(command, {"%x; exec"}), TkError);
}

TEST(Bridge, HandlerFailureFromTheEventLoopIsReportedAndTheLoopGoesOn) {
    auto app = tk::App::current();
    bool laterTimerRan = false;
    tk::Command failing = app->createCommand([](auto) { throw ZibError("handler broke"); });
    tk::Command later = app->createCommand([&](auto) { laterTimerRan = true; });
    app->call({"after", 0, app->storedScript(failing)});
    app->call({"after", 0, app->storedScript(later)});
    ::testing::internal::CaptureStderr();
    app->update();
    std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("handler broke"), std::string::npos) << reported;
    EXPECT_TRUE(laterTimerRan);
}

// What the grader's pace uses between the steps it does not show: timers and events run, but no
// idle task, and so no redraw, which Tk makes an idle task.
TEST(Bridge, HandlingEventsRunsTimersButLeavesTheIdleTasksForTheNextUpdate) {
    auto app = tk::App::current();
    int timers = 0, idleTasks = 0;
    tk::Command timer = app->createCommand([&](auto) { ++timers; });
    tk::Command idle = app->createCommand([&](auto) { ++idleTasks; });
    app->call({"after", 0, app->storedScript(timer)});
    app->call({"after", "idle", app->storedScript(idle)});
    const std::uint64_t updates = app->counters().updates;
    app->handleEvents();
    EXPECT_EQ(timers, 1);
    EXPECT_EQ(idleTasks, 0);
    EXPECT_EQ(app->counters().updates, updates) << "it is no update";
    app->update();
    EXPECT_EQ(idleTasks, 1);
}

TEST(Bridge, DeletedCommandIsGoneFromTcl) {
    auto app = tk::App::current();
    std::string name;
    {
        tk::Command command = app->createCommand([](auto) {});
        name = command.name();
        EXPECT_NO_THROW(app->call({name}));
    }
    EXPECT_THROW(app->call({name}), TkError);
}

TEST(Bridge, CommandMayDestroyItsOwnOwnerWhileRunning) {
    auto app = tk::App::current();
    auto owner = std::make_unique<tk::Command>();
    bool ran = false;
    *owner = app->createCommand([&](auto) {
        owner.reset();  // deletes the very command that is running
        ran = true;
    });
    app->call({owner->name()});
    EXPECT_TRUE(ran);
}

TEST(Bridge, CountsCallsAndUpdates) {
    auto app = tk::App::current();
    const tk::App::Counters before = app->counters();
    app->call({"set", "x", 1});
    app->update();
    EXPECT_EQ(app->counters().calls, before.calls + 2);  // update is a call as well
    EXPECT_EQ(app->counters().updates, before.updates + 1);
}

TEST(Bridge, DestroyedMainWindowMeansTheNextPoolStartsAFreshApplication) {
    std::shared_ptr<tk::App> first;
    {
        Pool pool;
        first = pool.app()->shared_from_this();
        pool.close();
        EXPECT_FALSE(first->hasMainWindow());
        EXPECT_EQ(tk::App::live(), nullptr);
        EXPECT_THROW(pool.getwidth(), TkError);
    }
    Pool second;
    EXPECT_NE(second.app(), first.get());
    EXPECT_TRUE(second.app()->hasMainWindow());
    EXPECT_EQ(second.gettitle(), "The Pool");
}

// Tk keeps in a value the window it named, checked against the application only by the
// address of that application's data; the bridge shares the values of literal words between
// calls. An application whose data came where an earlier one's was freed took that one's freed
// windows from a shared name (the interface fuzzer found a frame packed as the top-level window
// that had taken its memory). Whether the allocator reuses the address cannot be arranged in a
// test, so this asks the cause: no value is shared into a later application.
TEST(Bridge, NoSharedValueOfAWordReachesALaterApplication) {
    static constexpr const char* name = ".frame";
    std::shared_ptr<tk::App> first = tk::App::current();
    first->call({"frame", name});
    first->call({"pack", name});                   // Tk now keeps the frame in the value
    const tk::Obj earlier = tk::Word(name).obj();  // held, so no new value takes its address
    EXPECT_EQ(tk::Word(name).obj().raw(), earlier.raw()) << "shared within one application";
    first->call({"destroy", "."});

    std::shared_ptr<tk::App> second = tk::App::current();
    ASSERT_NE(second, first);
    EXPECT_NE(tk::Word(name).obj().raw(), earlier.raw());
    second->call({"toplevel", ".top"});
    second->call({"frame", name});
    second->call({"pack", name});
    EXPECT_EQ(second->call({"winfo", "class", name}).str(), "Frame");
}

}  // namespace
}  // namespace zib
