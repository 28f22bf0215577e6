#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "input.hpp"
#include "tk_test_support.hpp"
#include "zib/constants.hpp"
#include "zib/pool.hpp"
#include "zib/pool_event.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib {

void PrintTo(const PoolEvent& e, std::ostream* out) {
    *out << "{" << e.type << ", name \"" << e.name << "\", char \"" << e.char_ << "\", pos ";
    if (e.pos) {
        *out << "(" << e.pos->first << ", " << e.pos->second << ")";
    } else {
        *out << "none";
    }
    *out << ", time " << (e.time ? std::to_string(*e.time) : std::string("none")) << "}";
}

namespace {

using testing::focusCanvas;
using testing::queueEvent;
using testing::sendEvent;

const std::string notHandled = "Event-type cannot be handled by listen()";

// Every record a handler received, in order.
struct Recorder {
    std::vector<PoolEvent> events;
    PoolHandler handler() {
        return [this](const PoolEvent& e) { events.push_back(e); };
    }
};

// Which handlers ran, by name, in order.
struct CallLog {
    std::vector<std::string> calls;
    PoolHandler handler(const std::string& name) {
        return [this, name](const PoolEvent&) { calls.push_back(name); };
    }
};

class Listen : public ::testing::Test {
  protected:
    void SetUp() override { focusCanvas(pool); }

    // The module's registered toolkit commands: each stored binding, timer and close protocol
    // names one, so their number shows whether released ones pile up.
    std::size_t moduleCommands() {
        return app.call({"info", "commands", "::zib::cb*"}).elements().size();
    }

    std::set<std::string> pendingTimers() {
        std::set<std::string> ids;
        for (const tk::Obj& id : app.call({"after", "info"}).elements()) {
            ids.insert(id.str());
        }
        return ids;
    }

    // The timers that `schedule` adds to Tk's queue.
    std::set<std::string> timersOf(const std::function<void()>& schedule) {
        std::set<std::string> before = pendingTimers(), added;
        schedule();
        for (const std::string& id : pendingTimers()) {
            if (!before.contains(id)) {
                added.insert(id);
            }
        }
        return added;
    }

    bool pending(const std::set<std::string>& ids) {
        std::set<std::string> now = pendingTimers();
        return std::all_of(ids.begin(), ids.end(),
                           [&](const auto& id) { return now.contains(id); });
    }

    bool nonePending(const std::set<std::string>& ids) {
        std::set<std::string> now = pendingTimers();
        return std::none_of(ids.begin(), ids.end(),
                            [&](const auto& id) { return now.contains(id); });
    }

    bool windowExists() {
        return app.hasMainWindow() && app.call({"winfo", "exists", pool.path()}).toBool();
    }

    Pool pool;
    tk::App& app = *pool.app();
};

// ---- The record of each input event ------------------------------------------------------

struct InputCase {
    std::string label;
    std::string seq;                 // what is bound through listen()
    std::vector<std::string> event;  // the event generated on the canvas, before -x/-y/-time
    PoolEvent expected;              // pos is always (10, 10) and time 4711
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.label; }

class ListenInput : public Listen, public ::testing::WithParamInterface<InputCase> {};

TEST_P(ListenInput, HandsTheHandlerTheRecordOfTheEvent) {
    const InputCase& c = GetParam();
    // A type-38 wheel event reaches no binding of listen() on X11 but through a virtual event.
    app.call({"event", "add", "<<Wheel>>", "<MouseWheel>"});
    Recorder recorder;
    pool.listen(c.seq, recorder.handler());

    std::vector<tk::Word> words{"event", "generate", pool.path()};
    words.insert(words.end(), c.event.begin(), c.event.end());
    // The window point (_dx + 10, _dy - 10) is the pool point (10, 10).
    words.insert(words.end(),
                 {"-x", pool._dx() + 10, "-y", pool._dy() - 10, "-time", 4711, "-when", "tail"});
    app.call(words);
    app.update();

    PoolEvent expected = c.expected;
    expected.pos = {10.0, 10.0};
    expected.time = 4711;
    EXPECT_EQ(recorder.events, std::vector<PoolEvent>{expected});
}

INSTANTIATE_TEST_SUITE_P(
    Events, ListenInput,
    ::testing::Values(
        InputCase{"KeyA", "<Key>", {"<Key>", "-keysym", "a"}, {"Key", "a", "a"}},
        InputCase{
            "RightArrowGivesNoChar", "<Key>", {"<Key>", "-keysym", "Right"}, {"Key", "Right", ""}},
        InputCase{"SpaceKey", "<space>", {"<Key>", "-keysym", "space"}, {"Key", "space", " "}},
        InputCase{"KeyRelease",
                  "<KeyRelease>",
                  {"<KeyRelease>", "-keysym", "Right"},
                  {"KeyRelease", "Right", ""}},
        InputCase{"Click", "<Button-1>", {"<Button-1>"}, {"Button", "Button-1", ""}},
        InputCase{"ButtonRelease",
                  "<ButtonRelease>",
                  {"<ButtonRelease-3>"},
                  {"ButtonRelease", "Button-3", ""}},
        InputCase{"MotionHasNoName", "<Motion>", {"<Motion>"}, {"Motion", "", ""}},
        InputCase{"WheelUpAsButton4", "<MouseWheel>", {"<Button-4>"}, {"MouseWheel", "Up", ""}},
        InputCase{"WheelDownAsButton5", "<MouseWheel>", {"<Button-5>"}, {"MouseWheel", "Down", ""}},
        InputCase{"ModifiedWheel",
                  "<Control-MouseWheel>",
                  {"<Control-Button-5>"},
                  {"MouseWheel", "Down", ""}},
        InputCase{
            "AnyButtonBindingGetsTheWheel", "<Button>", {"<Button-4>"}, {"MouseWheel", "Up", ""}},
        InputCase{"WheelButtonReleaseKeepsItsButton",
                  "<ButtonRelease>",
                  {"<ButtonRelease-4>"},
                  {"ButtonRelease", "Button-4", ""}},
        InputCase{"WheelDeltaZeroIsDown",
                  "<<Wheel>>",
                  {"<MouseWheel>", "-delta", "0"},
                  {"MouseWheel", "Down", ""}},
        InputCase{"WheelDeltaPositiveIsUp",
                  "<<Wheel>>",
                  {"<MouseWheel>", "-delta", "120"},
                  {"MouseWheel", "Up", ""}},
        InputCase{"WheelDeltaNegativeIsDown",
                  "<<Wheel>>",
                  {"<MouseWheel>", "-delta", "-120"},
                  {"MouseWheel", "Down", ""}}),
    [](const auto& info) { return info.param.label; });

// A server that has run for 24.8 days or more gives time stamps of 2^31 ms and beyond; the
// X server's time stamp has 32 bits, so every one of them has a time.
TEST_F(Listen, TimeStampsKeepAllThirtyTwoBits) {
    Recorder recorder;
    pool.listen("<Button-1>", recorder.handler());
    const std::vector<long long> stamps = {0, 2147483647, 2147483648, 4000000000, 4294967295};
    for (long long stamp : stamps) {
        sendEvent(pool, {"<Button-1>", "-x", 10, "-y", 10, "-time", stamp});
    }
    std::vector<std::optional<long long>> times;
    for (const PoolEvent& e : recorder.events) {
        times.push_back(e.time);
    }
    EXPECT_EQ(times, std::vector<std::optional<long long>>(stamps.begin(), stamps.end()));
}

TEST_F(Listen, PositionFollowsTheOriginAfterTheWindowGrows) {
    Recorder recorder;
    pool.listen("<Button-1>", recorder.handler());
    app.call({"wm", "geometry", ".",
              std::to_string(300 + testing::reportMargin()) + "x" +
                  std::to_string(200 + testing::reportMargin())});
    app.update();
    ASSERT_EQ(pool._dx(), 150);
    sendEvent(pool, {"<Button-1>", "-x", 150, "-y", 100});
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].pos, std::make_pair(0.0, 0.0));
}

// ---- Replacing, adding and removing bindings --------------------------------------------

TEST_F(Listen, BindingReplacesAddsAndRemovesHandlers) {
    CallLog log;
    auto pressRight = [&] {
        log.calls.clear();
        sendEvent(pool, {"<Key>", "-keysym", "Right"});
        return log.calls;
    };
    pool.listen("<Right>", log.handler("f"));
    pool.listen("<Right>", log.handler("g"));
    EXPECT_EQ(pressRight(), std::vector<std::string>{"g"});
    pool.listen("<Right>", log.handler("h"), true);
    EXPECT_EQ(pressRight(), (std::vector<std::string>{"g", "h"}));
    pool.listen("<Right>");
    EXPECT_EQ(pressRight(), std::vector<std::string>{});
}

std::vector<std::string> pointerHandlerCalls;
void pointerHandler(const PoolEvent& e) { pointerHandlerCalls.push_back("pointer " + e.name); }

TEST_F(Listen, TakesEveryKindOfHandlerAndAnEmptyStandardFunctionUnbinds) {
    CallLog log;
    struct Functor {
        CallLog& log;
        std::string name;
        void operator()(const PoolEvent&) const { log.calls.push_back(name); }
    };
    auto pressRight = [&] {
        log.calls.clear();
        pointerHandlerCalls.clear();
        sendEvent(pool, {"<Key>", "-keysym", "Right"});
        return log.calls;
    };
    pool.listen("<Right>", Functor{log, "functor"});
    EXPECT_EQ(pressRight(), std::vector<std::string>{"functor"});
    pool.listen("<Right>", &pointerHandler);
    EXPECT_EQ(pressRight(), std::vector<std::string>{});
    EXPECT_EQ(pointerHandlerCalls, std::vector<std::string>{"pointer Right"});
    const std::function<void(const PoolEvent&)> standard = log.handler("standard");
    pool.listen("<Right>", standard);
    EXPECT_EQ(pressRight(), std::vector<std::string>{"standard"});
    const PoolHandler stored = [&, n = 0](const PoolEvent&) mutable {
        log.calls.push_back("stored " + std::to_string(++n));
    };
    pool.listen("<Right>", stored);
    pool.listen("<Right>", stored, true);  // each binding counts in a copy of its own
    EXPECT_EQ(pressRight(), (std::vector<std::string>{"stored 1", "stored 1"}));
    EXPECT_EQ(pressRight(), (std::vector<std::string>{"stored 2", "stored 2"}));
    pool.listen("<Right>", std::function<void(const PoolEvent&)>());
    EXPECT_EQ(pressRight(), std::vector<std::string>{});
    EXPECT_EQ(pointerHandlerCalls, std::vector<std::string>{});
}

TEST_F(Listen, WheelBoundTwiceWithoutAddRunsOnlyTheSecondHandlerInBothDirections) {
    Recorder first, second;
    pool.listen("<MouseWheel>", first.handler());
    pool.listen("<MouseWheel>", second.handler());
    sendEvent(pool, {"<Button-4>"});
    sendEvent(pool, {"<Button-5>"});
    EXPECT_TRUE(first.events.empty());
    ASSERT_EQ(second.events.size(), 2u);
    EXPECT_EQ(second.events[0].name, "Up");
    EXPECT_EQ(second.events[1].name, "Down");

    pool.listen("<MouseWheel>");
    sendEvent(pool, {"<Button-4>"});
    sendEvent(pool, {"<Button-5>"});
    EXPECT_EQ(second.events.size(), 2u) << "both button bindings removed";
}

// On Windows the wheel is Tk's own <MouseWheel>, its direction the sign of the delta; presses
// of buttons 4 and 5 are no wheel there (cmake/platform_tests.cmake).
class ListenWindows : public Listen {};

TEST_F(ListenWindows, TheWheelIsTksOwnEventAndButtonsFourAndFiveAreNone) {
    ASSERT_TRUE(OS_WINDOWS);
    Recorder wheel, buttons;
    pool.listen("<MouseWheel>", wheel.handler());
    pool.listen("<Button>", buttons.handler());
    sendEvent(pool, {"<MouseWheel>", "-delta", 120});
    sendEvent(pool, {"<MouseWheel>", "-delta", -120});
    ASSERT_EQ(wheel.events.size(), 2u);
    EXPECT_EQ(wheel.events[0].type, "MouseWheel");
    EXPECT_EQ(wheel.events[0].name, "Up");
    EXPECT_EQ(wheel.events[1].name, "Down");

    sendEvent(pool, {"<Button-4>"});
    EXPECT_EQ(wheel.events.size(), 2u);
    ASSERT_EQ(buttons.events.size(), 1u);
    EXPECT_EQ(buttons.events[0].type, "Button");
    EXPECT_EQ(buttons.events[0].name, "Button-4");
}

TEST_F(Listen, RebindingForEveryMoveKeepsOnlyTheCommandsThatBindingsName) {
    const std::vector<std::string> keys = {"<Right>", "<Left>", "<Up>", "<Down>", "<space>"};
    CallLog log;
    // Unbound commands go once the loop is idle: the event being handled may still call them.
    auto settledCommands = [&] {
        app.update();
        return moduleCommands();
    };
    auto bindKeys = [&] {
        for (const std::string& key : keys) {
            pool.listen(key, log.handler(key));
        }
    };
    bindKeys();
    const std::size_t oneRound = settledCommands();
    for (int piece = 0; piece < 50; ++piece) {
        bindKeys();
    }
    EXPECT_EQ(settledCommands(), oneRound);
    // Tk's other spellings of a bound sequence replace the same binding.
    pool.listen("<KeyPress-Right>", log.handler("other spelling"));
    pool.listen("<space>", log.handler("added"), true);
    EXPECT_EQ(settledCommands(), oneRound + 1);
    sendEvent(pool, {"<Key>", "-keysym", "Right"});
    sendEvent(pool, {"<Key>", "-keysym", "space"});
    EXPECT_EQ(log.calls, (std::vector<std::string>{"other spelling", "<space>", "added"}));

    for (const std::string& key : keys) {
        pool.listen(key);
    }
    EXPECT_EQ(settledCommands(), oneRound - keys.size());
}

TEST_F(Listen, HandlerMayUnbindAndRebindItsOwnKeyWhileItRuns) {
    CallLog log;
    PoolHandler second = log.handler("second");
    pool.listen("<Right>", [&](const PoolEvent&) {
        log.calls.push_back("first");
        pool.listen("<Right>");  // releases the very command that runs this handler
        pool.listen("<Right>", second);
    });
    sendEvent(pool, {"<Key>", "-keysym", "Right"});
    sendEvent(pool, {"<Key>", "-keysym", "Right"});
    EXPECT_EQ(log.calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Listen, HandlerThatReplacesItsChainLetsTheRestOfTheChainFinishThisEvent) {
    CallLog log;
    pool.listen("<Right>", [&](const PoolEvent&) {
        log.calls.push_back("f");
        pool.listen("<Right>", log.handler("g"));
    });
    pool.listen("<Right>", log.handler("h"), true);
    ::testing::internal::CaptureStderr();
    sendEvent(pool, {"<Key>", "-keysym", "Right"});
    sendEvent(pool, {"<Key>", "-keysym", "Right"});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"f", "h", "g"}));
}

// ---- Failures ---------------------------------------------------------------------------

TEST_F(Listen, UnhandledEventKindAndFailingHandlerEndOnlyTheirOwnEvent) {
    testing::Watchdog watchdog(app, 10000);
    CallLog log;
    pool.listen("<Enter>", log.handler("enter"));  // accepted without complaint
    pool.listen("<Key-a>", [](const PoolEvent&) { throw ZibError("handler broke"); });
    pool.listen("<Key-b>", [&](const PoolEvent&) {
        log.calls.push_back("b");
        pool.close();
    });
    queueEvent(pool, {"<Enter>", "-x", 1, "-y", 1});
    queueEvent(pool, {"<Key>", "-keysym", "a"});
    queueEvent(pool, {"<Key>", "-keysym", "b"});
    ::testing::internal::CaptureStderr();
    pool.ready();
    app.update();  // the failures are reported when the loop is next idle
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.calls, std::vector<std::string>{"b"}) << "the loop went on to the last event";
    // Each line names the sequence the handler was registered for and the event that came: a
    // learner who bound "<Enter>" for the Enter key sees that the pointer came in instead.
    EXPECT_EQ(reported,
              "zib: error in event handler for \"<Enter>\" (Enter event): " + notHandled + "\n" +
                  "zib: error in event handler for \"<Key-a>\" (Key event): handler broke\n");
}

TEST_F(Listen, FailingTimerAndCloseHandlersAreNamedInTheirReport) {
    const auto fail = [](const PoolEvent&) { throw ZibError("handler broke"); };
    pool.listen("<Control-Timer>", fail);
    pool.listen("<Close>", fail);
    ::testing::internal::CaptureStderr();
    testing::sendCloseRequest(app, ".");
    app.update();
    app.update();  // the failures are reported when the loop is next idle
    const std::string reported = ::testing::internal::GetCapturedStderr();
    for (const char* line : {"zib: error in event handler for \"<Control-Timer>\": handler broke\n",
                             "zib: error in event handler for \"<Close>\": handler broke\n"}) {
        EXPECT_NE(reported.find(line), std::string::npos) << reported;
    }
}

// The line names what the learner registered: on X11 the wheel arrives as presses of buttons 4
// and 5, which the learner never wrote.
TEST_F(Listen, AFailingWheelHandlerIsReportedUnderTheSequenceItWasRegisteredFor) {
    pool.listen("<MouseWheel>", [](const PoolEvent&) { throw ZibError("handler broke"); });
    ::testing::internal::CaptureStderr();
    if (OS_LINUX) {
        sendEvent(pool, {"<Button-4>", "-x", 5, "-y", 5});
    } else {
        sendEvent(pool, {"<MouseWheel>", "-delta", 120, "-x", 5, "-y", 5});
    }
    app.update();
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported.rfind("zib: error in event handler for \"<MouseWheel>\" (", 0), 0u)
        << reported;
    EXPECT_EQ(reported.find("Button-4"), std::string::npos) << reported;
    EXPECT_NE(reported.find("): handler broke\n"), std::string::npos) << reported;
}

// One failure, one line: line ends in the handler's message or in the sequence are shown as
// "\n", never started anew.
TEST_F(Listen, AFailedHandlersReportIsOneLineWhateverItsTextHolds) {
    pool.listen("<Line\nTimer-0>",
                [](const PoolEvent&) { throw ZibError("first line\nsecond line\r\nthird"); });
    ::testing::internal::CaptureStderr();
    app.update();
    app.update();  // the failure is reported when the loop is next idle
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zib: error in event handler for \"<Line\\nTimer-0>\": first line\\nsecond "
              "line\\r\\nthird\n");
}

// A sequence without angle brackets is typed text to Tk; where it is the name of a key, the
// learner meant the key. The binding keeps Tk's meaning, and one line says what it is.
struct HintCase {
    const char* name;
    std::string seq;
    std::string hint;  // "" for none
};

void PrintTo(const HintCase& c, std::ostream* out) { *out << c.name; }

class ListenHint : public Listen, public ::testing::WithParamInterface<HintCase> {};

TEST_P(ListenHint, NamesTheKeysSequenceOnceForAKeyNameWithoutAngleBrackets) {
    const HintCase& c = GetParam();
    Recorder recorder;
    ::testing::internal::CaptureStderr();
    pool.listen(c.seq, recorder.handler());
    pool.listen(c.seq, recorder.handler());  // bound again: said once
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              c.hint.empty() ? "" : "zib: " + c.hint + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, ListenHint,
    ::testing::Values(
        HintCase{"arrow", "Up", "\"Up\" binds typing U then p; the Up arrow key is \"<Up>\""},
        HintCase{"otherArrow", "Left",
                 "\"Left\" binds typing L, e, f then t; the Left arrow key is \"<Left>\""},
        HintCase{"space", "space",
                 "\"space\" binds typing s, p, a, c then e; the space key is \"<space>\""},
        HintCase{"enter", "Return",
                 "\"Return\" binds typing R, e, t, u, r then n; the Return key is \"<Return>\""},
        HintCase{"functionKey", "F1", "\"F1\" binds typing F then 1; the F1 key is \"<F1>\""},
        HintCase{"oneLetterIsTheKey", "a", ""}, HintCase{"noKeyName", "hello", ""},
        HintCase{"bracketed", "<Up>", ""}, HintCase{"typedWithABlank", "Up p", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Listen, AKeyNameWithoutAngleBracketsKeepsTksMeaning) {
    CallLog log;
    ::testing::internal::CaptureStderr();
    pool.listen("Up", log.handler("typed"));
    ::testing::internal::GetCapturedStderr();
    sendEvent(pool, {"<Key>", "-keysym", "Up"});
    EXPECT_TRUE(log.calls.empty()) << "the arrow key is not what \"Up\" binds";
    sendEvent(pool, {"<Key>", "-keysym", "U"});
    sendEvent(pool, {"<Key>", "-keysym", "p"});
    EXPECT_EQ(log.calls, std::vector<std::string>{"typed"});
}

TEST_F(Listen, ConfigureReplacesTheRecentringBinding) {
    CallLog log;
    pool.listen("<Configure>", log.handler("f"));
    ::testing::internal::CaptureStderr();
    app.call({"wm", "geometry", ".", "302x202"});
    app.update();
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.call({"winfo", "width", pool.path()}).toInt(), 302);
    EXPECT_EQ(pool._dx(), 200) << "no re-centring any more";
    EXPECT_TRUE(log.calls.empty());
    EXPECT_NE(reported.find(notHandled), std::string::npos) << reported;
}

TEST_F(Listen, SequenceThatTkRejectsIsTheToolkitsErrorAndChangesNothing) {
    CallLog log;
    pool.listen("<Right>", log.handler("kept"));
    const std::size_t before = moduleCommands();
    std::vector<std::string> rejected{"<Key-nosuchkeysym>", "<Nonsense>", "<MouseWheel-x>",
                                      "<Shift-Key-%W>",     "<close>",    ""};
    if (OS_LINUX) {
        rejected.push_back("<Key-%>");  // Tk on Windows takes "%" for the key that types it
    }
    for (const std::string& bad : rejected) {
        try {
            pool.listen(bad, log.handler("bad"));
            ADD_FAILURE() << '"' << bad << "\" was accepted";
        } catch (const ZibError& error) {
            ADD_FAILURE() << '"' << bad << "\" gave the module's error " << error.what();
        } catch (const TkError&) {
        }
    }
    EXPECT_EQ(moduleCommands(), before);
    sendEvent(pool, {"<Key>", "-keysym", "Right"});
    EXPECT_EQ(log.calls, std::vector<std::string>{"kept"});
}

// A sequence is one word of `bind`, never part of a script: whatever it holds, the scripts Tk
// stores hold nothing but the module's command and fixed fields.
TEST_F(Listen, HostileSequencesRunNoCode) {
    testing::TempDir dir;
    const std::string marker = dir.file("ran");
    const std::vector<std::string> hostile = {
        "<Key>]; exec touch " + marker + "; [",
        "<Key>[exec touch " + marker + "]",
        "<MouseWheel>]; exec touch " + marker + "; [",
        "\"; exec touch " + marker + "; \"",
        "$env(HOME)",
        "{",
        "}",
        "%W",
        "<Key-%W>",
        "\\",
        "<Key>\n[exec touch " + marker + "]",
    };
    Recorder recorder;
    for (const std::string& seq : hostile) {
        try {
            pool.listen(seq, recorder.handler());
            pool.listen(seq, recorder.handler(), true);
        } catch (const TkError&) {
            // Refused by Tk: just as harmless.
        }
    }
    const std::set<std::string> fields = {"%T", "%K", "%b", "%A", "%D", "%x", "%y", "%t"};
    for (const tk::Obj& seq : app.call({"bind", pool.path()}).elements()) {
        std::istringstream script(app.call({"bind", pool.path(), seq}).str());
        for (std::string word; script >> word;) {
            EXPECT_TRUE(word.starts_with("::zib::cb") || fields.contains(word))
                << seq.str() << ": " << word;
        }
    }
    // The bindings work as the key sequences they are: "%" then "W" runs the handler.
    sendEvent(pool, {"<Key>", "-keysym", "percent"});
    sendEvent(pool, {"<Key>", "-keysym", "W"});
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back().name, "W");
    app.update();
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// ---- Timers -----------------------------------------------------------------------------

TEST_F(Listen, BareTimerFiresOnceAtOnceWithAnEmptyName) {
    Recorder recorder;
    std::set<std::string> ids = timersOf([&] { pool.listen("<Timer>", recorder.handler()); });
    ASSERT_EQ(ids.size(), 1u);
    const std::size_t whilePending = moduleCommands();
    app.update();
    app.update();
    EXPECT_EQ(recorder.events, std::vector<PoolEvent>{{.type = "Timer"}});
    EXPECT_TRUE(nonePending(ids));
    EXPECT_EQ(moduleCommands(), whilePending - 1) << "a fired timer's command is released";
}

TEST_F(Listen, TwoTimersOfTheSameDelayBothFire) {
    testing::Watchdog watchdog(app, 10000);
    int fired = 0;
    auto count = [&](const PoolEvent&) {
        if (++fired == 2) {
            pool.close();
        }
    };
    pool.listen("<Timer-500>", count);
    pool.listen("<Timer-500>", count);
    pool.ready();
    EXPECT_EQ(fired, 2);
}

TEST_F(Listen, BareTimerWithoutHandlerCancelsPendingTimers) {
    testing::Watchdog watchdog(app, 10000);
    CallLog log;
    std::set<std::string> ids = timersOf([&] {
        pool.listen("<Timer-500>", log.handler("first"));
        pool.listen("<Timer-500>", log.handler("second"));
    });
    ASSERT_EQ(ids.size(), 2u);
    const std::size_t whilePending = moduleCommands();
    pool.listen("<Timer>");
    EXPECT_TRUE(nonePending(ids));
    EXPECT_EQ(moduleCommands(), whilePending - 2) << "cancelled timers' commands are released";
    // Had they survived, both would have fired before this one.
    pool.listen("<Timer-600>", [&](const PoolEvent&) { pool.close(); });
    pool.ready();
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(Listen, ModifiedTimerIsNamedAfterItsModifier) {
    testing::Watchdog watchdog(app, 10000);
    Recorder recorder;
    pool.listen("<Control-Timer-100>", [&](const PoolEvent& e) {
        recorder.events.push_back(e);
        pool.close();
    });
    pool.ready();
    EXPECT_EQ(recorder.events, (std::vector<PoolEvent>{{.type = "Timer", .name = "Control"}}));
}

TEST_F(Listen, CancellingByModifierMeetsOnlyThatModifiersTimers) {
    CallLog log;
    std::set<std::string> control = timersOf([&] {
        pool.listen("<Control-Timer-100>", log.handler("control"));
        pool.listen("<Control-Timer-200>", log.handler("control"));
    });
    std::set<std::string> alt =
        timersOf([&] { pool.listen("<Alt-Timer-100>", log.handler("alt")); });
    std::set<std::string> any = timersOf([&] { pool.listen("<Timer-100>", log.handler("any")); });

    pool.listen("<Shift-Timer>");  // no Shift timer was ever set
    EXPECT_TRUE(pending(control) && pending(alt) && pending(any));
    pool.listen("<Control-Timer>");
    EXPECT_TRUE(nonePending(control));
    EXPECT_TRUE(pending(alt) && pending(any));
    pool.listen("<Control-Timer>");  // nothing left under Control: no harm
    EXPECT_TRUE(pending(alt) && pending(any));
}

class ListenCancelAll : public Listen, public ::testing::WithParamInterface<std::string> {};

TEST_P(ListenCancelAll, CancelsTheTimersOfEveryModifier) {
    CallLog log;
    std::set<std::string> ids = timersOf([&] {
        pool.listen("<Control-Timer-100>", log.handler("control"));
        pool.listen("<Timer-100>", log.handler("any"));
        pool.listen("<Any-Timer-100>", log.handler("any given"));
    });
    pool.listen(GetParam());
    EXPECT_TRUE(nonePending(ids));
}

INSTANTIATE_TEST_SUITE_P(AnyModifier, ListenCancelAll,
                         ::testing::Values("<Timer>", "<Timer-100>", "<Any-Timer-7>"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

struct BadTimer {
    std::string label;
    std::string seq;
    bool withHandler;
    std::string message;
};

void PrintTo(const BadTimer& c, std::ostream* out) {
    *out << '"' << c.seq << '"' << (c.withHandler ? " with handler" : " without handler");
}

class ListenBadTimer : public Listen, public ::testing::WithParamInterface<BadTimer> {};

TEST_P(ListenBadTimer, IsRefusedWithTheNormalisedSequenceAndChangesNothing) {
    const BadTimer& c = GetParam();
    CallLog log;
    pool.listen("<Control-Timer-100>", log.handler("control"));
    pool.listen("<Timer-100>", log.handler("any"));
    const std::size_t commands = moduleCommands();
    const std::set<std::string> before = pendingTimers();
    try {
        pool.listen(c.seq, c.withHandler ? log.handler("bad") : PoolHandler());
        ADD_FAILURE() << "accepted";
    } catch (const ZibError& error) {
        EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(pendingTimers(), before) << "nothing scheduled or cancelled";
    EXPECT_EQ(moduleCommands(), commands);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ListenBadTimer,
    ::testing::Values(
        BadTimer{"Letters", "<Timer-abc>", true, "<Timer-abc> is not a valid event-sequence"},
        BadTimer{"TwoModifiers", "<A-B-Timer>", true,
                 "<A-B-Timer-0> is not a valid event-sequence"},
        BadTimer{"LettersWhenCancelling", "<Timer-x>", false,
                 "<Timer-x> is not a valid event-sequence"},
        BadTimer{"TwoModifiersWhenCancelling", "<A-B-Timer>", false,
                 "<A-B-Timer-0> is not a valid event-sequence"},
        BadTimer{"NoMilliseconds", "<Timer->", true, "<Timer-> is not a valid event-sequence"},
        BadTimer{"Fraction", "<Timer-1.5>", true, "<Timer-1.5> is not a valid event-sequence"},
        BadTimer{"TooLarge", "<Timer-99999999999999999999>", true,
                 "<Timer-99999999999999999999> is not a valid event-sequence"},
        BadTimer{"NoBrackets", "Timer", true, "Timer is not a valid event-sequence"},
        BadTimer{"Script", "<Timer-1]; exec touch /tmp/zib-timer-x; [>", true,
                 "<Timer-1]; exec touch /tmp/zib-timer-x; [> is not a valid event-sequence"}),
    [](const auto& info) { return info.param.label; });

TEST_F(Listen, MillisecondsAreDecimalEvenWithALeadingZero) {
    std::set<std::string> ids =
        timersOf([&] { pool.listen("<Timer-09>", [](const PoolEvent&) {}); });
    EXPECT_EQ(ids.size(), 1u);
}

TEST_F(Listen, HostileModifierIsOnlyAName) {
    const std::string marker = "/tmp/zib_listen_modifier_ran";  // a "-" would split the form
    std::filesystem::remove(marker);
    const std::string modifier = "[exec touch " + marker + "] $x {%W";
    Recorder recorder;
    pool.listen("<" + modifier + "-Timer>", recorder.handler());
    app.update();
    EXPECT_EQ(recorder.events, (std::vector<PoolEvent>{{.type = "Timer", .name = modifier}}));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ListenLifetime, DestroyingThePoolCancelsItsTimers) {
    auto pool = std::make_unique<Pool>();
    std::shared_ptr<tk::App> app = pool->app()->shared_from_this();
    CallLog log;
    pool->listen("<Timer>", log.handler("late"));
    pool->listen("<Control-Timer-100>", log.handler("late"));
    pool.reset();
    EXPECT_EQ(app->call({"after", "info"}).str(), "");
    EXPECT_TRUE(log.calls.empty());
}

// ---- The close request ------------------------------------------------------------------

TEST_F(Listen, CloseHandlerKeepsTheWindowUntilItClosesIt) {
    testing::Watchdog watchdog(app, 10000);
    Recorder recorder;
    pool.listen("<Close>", [&](const PoolEvent& e) {
        recorder.events.push_back(e);
        if (recorder.events.size() == 1) {
            testing::sendCloseRequest(app, ".");  // the window survived the first request
        } else {
            pool.close();
        }
    });
    tk::Command press = testing::afterIdle(app, [&] { testing::sendCloseRequest(app, "."); });
    pool.ready();
    EXPECT_EQ(recorder.events, std::vector<PoolEvent>(2, PoolEvent{.type = "Close"}));
    EXPECT_FALSE(app.hasMainWindow());
}

TEST_F(Listen, CloseWithoutHandlerMakesTheCloseButtonDoNothing) {
    Recorder recorder;
    pool.listen("<Close>", recorder.handler());
    testing::sendCloseRequest(app, ".");
    app.update();
    ASSERT_EQ(recorder.events.size(), 1u) << "requests arrive";

    pool.listen("<Close>");
    testing::sendCloseRequest(app, ".");
    app.update();
    EXPECT_EQ(recorder.events.size(), 1u) << "the earlier handler was replaced";
    EXPECT_TRUE(windowExists());
}

TEST(ListenEmbedded, CloseRequestGoesToTheHostWindowAndBackToTkWhenThePoolGoes) {
    auto app = tk::App::current();
    app->call({"toplevel", ".host"});
    auto pool = std::make_unique<Pool>(PoolOptions{.root = ".host"});
    app->call({"pack", pool->path()});
    Recorder recorder;
    pool->listen("<Close>", recorder.handler());
    testing::sendCloseRequest(*app, ".host");
    app->update();
    EXPECT_EQ(recorder.events.size(), 1u);

    pool.reset();
    ::testing::internal::CaptureStderr();
    testing::sendCloseRequest(*app, ".host");
    app->update();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(app->call({"winfo", "exists", ".host"}).toBool()) << "Tk's own close again";
}

TEST(ListenEmbedded, CloseNeedsATopLevelHost) {
    auto app = tk::App::current();
    app->call({"frame", ".frame"});
    Pool pool({.root = ".frame"});
    EXPECT_THROW(pool.listen("<Close>", [](const PoolEvent&) {}), TkError);
}

}  // namespace
}  // namespace zib
