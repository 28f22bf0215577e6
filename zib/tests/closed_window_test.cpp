// A pool whose window is gone, closed by the person or by the program: every operation that
// needs the window says so with WindowClosedError, whatever it was doing when the window went,
// and a program that does not catch it ends quietly.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tk_test_support.hpp"
#include "zib/agent.hpp"
#include "zib/encoding_error.hpp"
#include "zib/pool.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib {
namespace {

const std::string closedMessage = "the pool's window was closed";

struct Operation {
    const char* name;
    std::function<void(Pool&, Zib&)> run;
};

// Operations of the pool and of its agents, each touching the window in its own way.
const std::vector<Operation> operations = {
    {"move", [](Pool&, Zib& agent) { agent.move(30); }},
    {"moveto", [](Pool&, Zib& agent) { agent.moveto(-20, 10); }},
    {"turn", [](Pool&, Zib& agent) { agent.turn(60); }},
    {"circle", [](Pool&, Zib& agent) { agent.circle(12); }},
    {"dot", [](Pool&, Zib& agent) { agent.dot(); }},
    {"stamp", [](Pool&, Zib& agent) { agent.stamp(); }},
    {"write", [](Pool&, Zib& agent) { agent.write("hello"); }},
    {"button", [](Pool&, Zib& agent) { agent.button("Go", [](const PoolEvent&) {}); }},
    {"setcolor", [](Pool&, Zib& agent) { agent.setcolor("red"); }},
    {"setvisible", [](Pool&, Zib& agent) { agent.setvisible(!agent.getvisible()); }},
    {"setshape", [](Pool&, Zib& agent) { agent.setshape("turtle"); }},
    {"getwidth", [](Pool& pool, Zib&) { pool.getwidth(); }},
    {"setbgcolor", [](Pool& pool, Zib&) { pool.setbgcolor("navy"); }},
    {"canvas",
     [](Pool& pool, Zib&) {
         pool.canvas({"create", "line", 0, 0, 5, 5});
     }},
    {"listen key", [](Pool& pool, Zib&) { pool.listen("<Key-a>", [](const PoolEvent&) {}); }},
    {"listen timer", [](Pool& pool, Zib&) { pool.listen("<Timer-10>", [](const PoolEvent&) {}); }},
    {"listen close", [](Pool& pool, Zib&) { pool.listen("<Close>", [](const PoolEvent&) {}); }},
    {"settitle", [](Pool& pool, Zib&) { pool.settitle("Later"); }},
    {"close", [](Pool& pool, Zib&) { pool.close(); }},
    {"wait", [](Pool&, Zib& agent) { agent.wait(10); }},
};

// Runs the operation on a pool whose window is closed, or closes meanwhile: true when it failed
// with WindowClosedError, false when it finished; any other failure fails the test.
bool failsOnlyWithWindowClosed(const Operation& operation, Pool& pool, Zib& agent,
                               const std::string& when) {
    try {
        operation.run(pool, agent);
    } catch (const WindowClosedError& error) {
        EXPECT_EQ(error.what(), closedMessage) << operation.name << when;
        return true;
    } catch (const std::exception& error) {
        ADD_FAILURE() << operation.name << when << " failed with: " << error.what();
    }
    return false;
}

// The same for the main window, which ends the application, and for a program's second window,
// which goes alone.
TEST(WindowClosed, EveryOperationAfterwardsSaysSoNotThatAColourIsWrong) {
    for (const Operation& operation : operations) {
        for (bool second : {false, true}) {
            std::unique_ptr<Pool> first = second ? std::make_unique<Pool>() : nullptr;
            Pool pool;
            Zib agent(pool);
            pool.close();
            const std::string when = second ? " in a second window" : "";
            EXPECT_TRUE(failsOnlyWithWindowClosed(operation, pool, agent, when))
                << operation.name << when << " went on without its window";
        }
    }
}

// A close in the middle of an operation: at whichever of its updates the window goes (a close
// handler calling close() runs inside an update), the operation either finishes or fails with
// WindowClosedError, and the agent's next operation fails with it too. The pools are second
// windows of one application, which stays: each closes alone, and none pays Tk's start.
TEST(WindowClosed, InAnyUpdateOfAnOperationItIsTheOnlyFailure) {
    Pool anchor;
    for (const Operation& operation : operations) {
        std::uint64_t updates = 0;
        {
            Pool pool;
            Zib agent(pool);
            agent.setspeed("max");
            const std::uint64_t before = pool.app()->counters().updates;
            operation.run(pool, agent);
            updates = pool.app()->counters().updates - before;
        }
        for (std::uint64_t nth = 1; nth <= updates; ++nth) {
            Pool pool;
            Zib agent(pool);
            agent.setspeed("max");
            testing::AtUpdate closing(pool.app(), static_cast<int>(nth), [&] { pool.close(); });
            const std::string when = " at update " + std::to_string(nth);
            failsOnlyWithWindowClosed(operation, pool, agent, when);
            EXPECT_TRUE(closing.ran()) << operation.name << when;
            EXPECT_THROW(agent.move(1), WindowClosedError) << operation.name << when;
        }
    }
}

// The program's own toolkit call may take the canvas away: the window it leaves is still the
// pool's to close, and ready() then ends.
TEST(WindowClosed, CloseEndsAWindowWhoseCanvasIsGone) {
    for (bool second : {false, true}) {
        std::unique_ptr<Pool> first = second ? std::make_unique<Pool>() : nullptr;
        Pool pool;
        tk::App& app = *pool.app();
        const std::string window = app.call({"winfo", "toplevel", pool.path()}).str();
        app.call({"destroy", pool.path()});
        pool.close();
        EXPECT_FALSE(app.windowExists(window)) << (second ? "second window" : "main window");
        EXPECT_THROW(pool.close(), WindowClosedError);
        if (!second) {
            pool.ready();  // returns: no window is left
        }
    }
}

TEST(WindowClosed, ARealCloseRequestDuringAMoveEndsTheMove) {
    Pool pool;
    Zib agent(pool);
    tk::App& app = *pool.app();
    testing::AtUpdate request(pool.app(), 3, [&] { testing::sendCloseRequest(app, "."); });
    EXPECT_THROW(agent.move(300), WindowClosedError);
    EXPECT_FALSE(app.hasMainWindow());
}

// The window is gone, so there is nothing to report: the handler's failure ends it silently,
// and the loop ends as it would have.
TEST(WindowClosed, AHandlerThatMeetsItEndsWithoutAReport) {
    Pool pool;
    Zib agent(pool);
    testing::Watchdog watchdog(*pool.app(), 10000);
    pool.listen("<Timer>", [&](const PoolEvent&) {
        pool.close();
        agent.move(10);
    });
    ::testing::internal::CaptureStderr();
    pool.ready();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(WindowClosed, IsCaughtAsTheToolkitsError) {
    Pool pool;
    pool.close();
    EXPECT_THROW(pool.getwidth(), TkError);
}

// Uncaught, it ends the program as the end of main() would, with one line saying why; the
// exceptions escape a noexcept function, as they would escape main().
TEST(WindowClosedDeathTest, UncaughtItEndsTheProgramWithStatusZeroAndOneLine) {
    EXPECT_EXIT(([]() noexcept {
                    Pool pool;
                    Zib agent(pool);
                    pool.close();
                    agent.move(10);
                })(),
                ::testing::ExitedWithCode(0),
                "^zib: the pool's window was closed, so the program ends here.\n$");
}

// Every other error of the module, uncaught, ends the program with one line that says what went
// wrong and exit status 1: no abort, no core file. The line stays one line whatever the message
// holds.
struct Uncaught {
    const char* name;
    std::function<void(Pool&)> fail;
    const char* line;  // the whole of standard error, as a regular expression
};

void PrintTo(const Uncaught& c, std::ostream* out) { *out << c.name; }

class UncaughtDeathTest : public ::testing::TestWithParam<Uncaught> {};

TEST_P(UncaughtDeathTest, EndsTheProgramWithStatusOneAndOneLine) {
    const Uncaught& c = GetParam();
    EXPECT_EXIT(([&]() noexcept {
                    Pool pool;
                    c.fail(pool);
                })(),
                ::testing::ExitedWithCode(1), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, UncaughtDeathTest,
    ::testing::Values(
        Uncaught{"refusal", [](Pool& pool) { Zib(pool).setfillcolor(300, 0, 0); },
                 "^zib: 300, 0, 0 is no valid color\n$"},
        Uncaught{"refusalWithLineEnds", [](Pool& pool) { Zib(pool).setcolor("re\nd\r"); },
                 "^zib: 're\\\\nd\\\\r' is no valid color\n$"},
        Uncaught{"unreadableBackgroundImage",
                 [](Pool&) { Pool({.bgimage = "no-such-picture.png"}); },
                 "^zib: toolkit error: couldn't open \"no-such-picture.png\": no such file or "
                 "directory\n$"},
        Uncaught{"encoding",
                 [](Pool&) {
                     throw EncodingError(
                         "Character U+0141 at position 0 cannot be encoded in ISO-8859-15");
                 },
                 "^zib: encoding error: Character U\\+0141 at position 0 cannot be encoded in "
                 "ISO-8859-15\n$"}),
    [](const ::testing::TestParamInfo<Uncaught>& info) { return std::string(info.param.name); });

TEST(UncaughtDeathTest, AnyOtherExceptionStillAborts) {
    EXPECT_DEATH(([]() noexcept {
                     Pool pool;
                     (void)std::vector<int>().at(1);
                 })(),
                 "out_of_range");
}

}  // namespace
}  // namespace zib
