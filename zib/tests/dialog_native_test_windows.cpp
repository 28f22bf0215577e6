// On Windows `message` shows the system's own message box, not a window of the toolkit: the
// test finds it by its title and clicks its button as a person would.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "native_dialog.hpp"
#include "tk_test_support.hpp"
#include "zib/agent.hpp"

namespace zib {
namespace {

struct NativeCase {
    const char* what;
    std::string type;
    std::string title;
    std::vector<std::string> buttons;  // by Tk's names
    std::string press;
    bool result;
};

void PrintTo(const NativeCase& c, std::ostream* out) { *out << c.what; }

class DialogNativeMessage : public testing::PoolFixture,
                            public ::testing::WithParamInterface<NativeCase> {
  protected:
    tk::App& app = *pool.app();
    Zib agent{pool, false};
};

TEST_P(DialogNativeMessage, ShowsTheSystemsBoxOfTheTypeAndGivesTheTableResult) {
    const NativeCase& c = GetParam();
    const std::string text = "Gr\u00FC\u00DFe [set ::hacked 1] $x %W";
    testing::Watchdog watchdog(app, 20000);
    // The toolkit's timers run inside the box's own event loop; the hand looks until it opens.
    testing::MessageBoxSeen seen;
    tk::Command hand;
    std::function<void()> look = [&] {
        seen = testing::answerMessageBox(c.title, c.press);
        if (!seen.found) {
            app.call({"after", 10, app.storedScript(hand)});
        }
    };
    hand = app.createCommand([&](auto) { look(); });
    app.call({"after", 0, app.storedScript(hand)});

    EXPECT_EQ(agent.message(c.type, text), c.result);
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.text, text);
    EXPECT_FALSE(app.call({"info", "exists", "::hacked"}).toBool());
}

INSTANTIATE_TEST_SUITE_P(
    Types, DialogNativeMessage,
    ::testing::Values(
        NativeCase{"info", "info", "Info", {"ok"}, "ok", true},
        NativeCase{"warning", "warning", "Warning", {"ok"}, "ok", true},
        NativeCase{"error", "error", "Error", {"ok"}, "ok", true},
        NativeCase{"questionYes", "question", "Question", {"yes", "no"}, "yes", true},
        NativeCase{"questionNo", "question", "Question", {"yes", "no"}, "no", false},
        NativeCase{"confirmOk", "confirm", "Confirm", {"ok", "cancel"}, "ok", true},
        NativeCase{"confirmCancel", "confirm", "Confirm", {"ok", "cancel"}, "cancel", false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zib
