#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "latin9.hpp"
#include "tk_test_support.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib {
namespace {

using detail::toLatin9;
using testing::afterIdle;
using testing::refusal;
using testing::sendCloseRequest;
using testing::Watchdog;

// Long enough for a slow machine, short enough that a dialog nobody answers fails the test.
constexpr int patienceMs = 20000;

// Text that would run Tcl code if it were ever treated as a script or as a stored binding.
const std::string scriptLike = "[set ::hacked 1] $::tcl_version {x} \\ %W ;";

// ---- ISO-8859-15 conversion ------------------------------------------------------------------

struct Conversion {
    const char* what;
    std::string utf8;
    std::string latin9;
};

void PrintTo(const Conversion& c, std::ostream* out) { *out << c.what; }

class DialogLatin9Converts : public ::testing::TestWithParam<Conversion> {};

TEST_P(DialogLatin9Converts, OneBytePerCharacter) {
    EXPECT_EQ(toLatin9(GetParam().utf8), GetParam().latin9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogLatin9Converts,
    ::testing::Values(
        Conversion{"empty", "", ""}, Conversion{"ascii", "Hello, zib!", "Hello, zib!"},
        Conversion{"latin1Letters", "\u00E9\u00FC\u00DF\u00C5\u00FF", "\xE9\xFC\xDF\xC5\xFF"},
        Conversion{"noBreakSpaceAndSigns", "\u00A0\u00A7\u00B0\u00D7", "\xA0\xA7\xB0\xD7"},
        Conversion{"euro", "5 \u20AC", "5 \xA4"},
        // The seven other characters that ISO-8859-15 put in place of ISO-8859-1 ones.
        Conversion{"caronsAndLigatures", "\u0160\u0161\u017D\u017E\u0152\u0153\u0178",
                   "\xA6\xA8\xB4\xB8\xBC\xBD\xBE"},
        Conversion{"tclNul",
                   std::string("a\xC0\x80"
                               "b"),
                   std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.what); });

struct Refusal {
    const char* what;
    std::string utf8;
};

void PrintTo(const Refusal& c, std::ostream* out) { *out << c.what; }

class DialogLatin9Refuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(DialogLatin9Refuses, WithAnEncodingError) {
    EXPECT_THROW(toLatin9(GetParam().utf8), EncodingError);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogLatin9Refuses,
    ::testing::Values(
        // ISO-8859-1 characters whose places ISO-8859-15 gave away.
        Refusal{"currencySign", "\u00A4"}, Refusal{"brokenBar", "\u00A6"},
        Refusal{"diaeresis", "\u00A8"}, Refusal{"acuteAccent", "\u00B4"},
        Refusal{"cedilla", "\u00B8"}, Refusal{"fractions", "x\u00BC\u00BD\u00BE"},
        Refusal{"cjk", "ok \u4E2D"}, Refusal{"outsideTheBasicPlane", "\U0001F600"},
        Refusal{"surrogateAsTclWritesIt", "\xED\xA0\xBD"}, Refusal{"strayContinuation", "a\x80"},
        Refusal{"truncated", "a\xC3"}, Refusal{"overlong", "\xC1\xBF"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DialogLatin9, TheErrorIsARangeErrorThatNamesTheCharacter) {
    try {
        toLatin9("ab\u4E2D");
        FAIL() << "no error";
    } catch (const std::range_error& error) {
        EXPECT_NE(std::string(error.what()).find("U+4E2D"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("position 2"), std::string::npos) << error.what();
    }
}

// ---- Dialogs on the real toolkit -------------------------------------------------------------

class DialogTest : public testing::PoolFixture {
  protected:
    tk::App& app = *pool.app();
    Zib agent{pool, false};

    static std::string windowOf(Pool& owner) {
        return owner.app()->call({"winfo", "toplevel", owner.path()}).str();
    }

    // The open top-level inside `window` with this title, or "".
    std::string dialogTitled(const std::string& title, const std::string& window = ".") {
        for (const tk::Obj& child : app.call({"winfo", "children", window}).elements()) {
            const std::string path = child.str();
            if (app.call({"winfo", "toplevel", path}).str() == path &&
                app.call({"wm", "title", path}).str() == title) {
                return path;
            }
        }
        return "";
    }

    // The first widget of that class inside `dialog` whose -text is `text` ("" for any).
    std::string widgetIn(const std::string& dialog, const std::string& widgetClass,
                         const std::string& text = "") {
        for (const tk::Obj& child : app.call({"winfo", "children", dialog}).elements()) {
            const std::string path = child.str();
            if (app.call({"winfo", "class", path}).str() == widgetClass &&
                (text.empty() || app.call({path, "cget", "-text"}).str() == text)) {
                return path;
            }
        }
        ADD_FAILURE() << "no " << widgetClass << " \"" << text << "\" in " << dialog;
        return "";
    }

    // Arms, before the dialog opens, the hand that answers it: `act` gets the dialog's path
    // as soon as the dialog's own event loop runs.
    tk::Command whenOpen(const std::string& title, std::function<void(const std::string&)> act,
                         const std::string& window = ".") {
        return afterIdle(app, [this, title, window, act = std::move(act)] {
            const std::string dialog = dialogTitled(title, window);
            if (dialog.empty()) {
                ADD_FAILURE() << "no dialog titled " << title << " is open";
                return;
            }
            act(dialog);
        });
    }

    // Keys go where the keyboard focus is, and Tk learns of the focus from the X server.
    void pressKey(const std::string& widget, const char* key) {
        app.call({"focus", "-force", widget});
        app.update();
        app.call({"event", "generate", widget, key});
    }

    // Where the keyboard goes inside the pool's window.
    std::string focusIn(Pool& owner) {
        return owner.app()->call({"focus", "-lastfor", owner.path()}).str();
    }

    // Puts the keyboard focus on the pool's window itself, off its canvas.
    void focusAway() {
        app.call({"focus", "-force", windowOf(pool)});
        app.update();
    }

    bool scriptRan() { return app.call({"info", "exists", "::hacked"}).toBool(); }
};

// ---- read ----------------------------------------------------------------------------------

enum class Answer { OkButton, ReturnKey, CancelButton, EscapeKey, WindowClose };

struct ReadCase {
    const char* what;
    std::string typed;
    Answer answer;
    std::optional<std::string> result;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.what; }

class DialogRead : public DialogTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DialogRead, GivesTheTextOrNothingAndGivesTheKeyboardBackToTheCanvas) {
    const ReadCase& c = GetParam();
    focusAway();
    Watchdog watchdog(app, patienceMs);
    tk::Command hand = whenOpen("Input", [&](const std::string& dialog) {
        app.call({widgetIn(dialog, "Entry"), "insert", "end", c.typed});
        switch (c.answer) {
            case Answer::OkButton:
                app.call({widgetIn(dialog, "Button", "OK"), "invoke"});
                break;
            case Answer::ReturnKey:
                pressKey(widgetIn(dialog, "Entry"), "<KeyPress-Return>");
                break;
            case Answer::CancelButton:
                app.call({widgetIn(dialog, "Button", "Cancel"), "invoke"});
                break;
            case Answer::EscapeKey:
                pressKey(widgetIn(dialog, "Entry"), "<KeyPress-Escape>");
                break;
            case Answer::WindowClose:
                sendCloseRequest(app, dialog);
                break;
        }
    });

    EXPECT_EQ(agent.read("Your answer:"), c.result);
    EXPECT_EQ(dialogTitled("Input"), "");
    EXPECT_EQ(app.call({"grab", "current"}).str(), "");
    EXPECT_EQ(focusIn(pool), pool.path());
    EXPECT_FALSE(scriptRan());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogRead,
    ::testing::Values(
        ReadCase{"okGivesTheText", "Hello, zib", Answer::OkButton, "Hello, zib"},
        ReadCase{"okOnAnEmptyEntryGivesEmptyText", "", Answer::OkButton, ""},
        ReadCase{"returnIsOk", "typed", Answer::ReturnKey, "typed"},
        ReadCase{"euroIsOneByte", "5 \u20AC", Answer::OkButton, "5 \xA4"},
        ReadCase{"latin9Letters", "\u0160\u017E\u0152 \u0178 \u00E9", Answer::OkButton,
                 "\xA6\xB8\xBC \xBE \xE9"},
        ReadCase{"scriptLikeTextComesBackAsTyped", scriptLike, Answer::OkButton, scriptLike},
        ReadCase{"cancelGivesNothing", "dropped", Answer::CancelButton, std::nullopt},
        ReadCase{"escapeIsCancel", "dropped", Answer::EscapeKey, std::nullopt},
        ReadCase{"closingTheWindowIsCancel", "dropped", Answer::WindowClose, std::nullopt}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DialogTest, ReadShowsAModalInputWindowWithThePromptAsPlainText) {
    const std::string prompt = "Name? " + scriptLike;
    std::string dialogPath, title, shownPrompt, grab, transientFor;
    Watchdog watchdog(app, patienceMs);
    tk::Command hand = whenOpen("Input", [&](const std::string& dialog) {
        dialogPath = dialog;
        title = app.call({"wm", "title", dialog}).str();
        shownPrompt = app.call({widgetIn(dialog, "Label"), "cget", "-text"}).str();
        grab = app.call({"grab", "current"}).str();
        transientFor = app.call({"wm", "transient", dialog}).str();
        app.call({widgetIn(dialog, "Button", "Cancel"), "invoke"});
    });

    EXPECT_EQ(agent.read(prompt), std::nullopt);
    EXPECT_EQ(title, "Input");
    EXPECT_EQ(shownPrompt, prompt);
    EXPECT_EQ(grab, dialogPath);
    EXPECT_EQ(transientFor, windowOf(pool));
    EXPECT_FALSE(scriptRan());
}

TEST_F(DialogTest, ReadWithoutAPromptShowsAnEmptyOne) {
    std::string shownPrompt = "(not read)";
    Watchdog watchdog(app, patienceMs);
    tk::Command hand = whenOpen("Input", [&](const std::string& dialog) {
        shownPrompt = app.call({widgetIn(dialog, "Label"), "cget", "-text"}).str();
        app.call({widgetIn(dialog, "Entry"), "insert", "end", "typed"});
        app.call({widgetIn(dialog, "Button", "OK"), "invoke"});
    });
    EXPECT_EQ(agent.read(), "typed");
    EXPECT_EQ(shownPrompt, "");
}

TEST_F(DialogTest, ReadRefusesCharactersWithoutAnIso885915ByteWithTheCanvasFocused) {
    focusAway();
    Watchdog watchdog(app, patienceMs);
    tk::Command hand = whenOpen("Input", [&](const std::string& dialog) {
        app.call({widgetIn(dialog, "Entry"), "insert", "end", "\u4E2D\u6587"});
        app.call({widgetIn(dialog, "Button", "OK"), "invoke"});
    });

    EXPECT_THROW(agent.read("Text:"), EncodingError);
    EXPECT_EQ(dialogTitled("Input"), "");
    EXPECT_EQ(focusIn(pool), pool.path());
}

TEST_F(DialogTest, ReadInASecondPoolBelongsToThatPoolsWindow) {
    Pool second;
    Zib reader(second, false);
    const std::string window = windowOf(second);
    ASSERT_NE(window, ".");
    std::string transientFor;
    Watchdog watchdog(app, patienceMs);
    tk::Command hand = whenOpen(
        "Input",
        [&](const std::string& dialog) {
            transientFor = app.call({"wm", "transient", dialog}).str();
            app.call({widgetIn(dialog, "Entry"), "insert", "end", "second"});
            app.call({widgetIn(dialog, "Button", "OK"), "invoke"});
        },
        window);

    EXPECT_EQ(reader.read("In the second window:"), "second");
    EXPECT_EQ(transientFor, window);
    EXPECT_EQ(focusIn(second), second.path());
}

TEST_F(DialogTest, ReadEndsWithNothingWhenThePoolsWindowGoesWhileItWaits) {
    auto second = std::make_unique<Pool>();
    Zib reader(*second, false);
    const std::string window = windowOf(*second);
    Watchdog watchdog(app, patienceMs);
    tk::Command hand = whenOpen(
        "Input",
        [&](const std::string&) {
            app.call({"destroy", window});
        },
        window);

    EXPECT_EQ(reader.read("Going:"), std::nullopt);
    EXPECT_FALSE(app.call({"winfo", "exists", window}).toBool());
}

// ---- a name read and written back -------------------------------------------------------------

// "Ask the name and greet": the name comes back from read() as ISO-8859-15 and is shown, drawn
// and saved as it was typed; toUTF8() gives it back as UTF-8 for the console. A name with a
// character that ISO-8859-15 lacks is refused.
struct NameCase {
    const char* what;
    std::string typed;                  // UTF-8, as the entry holds it
    std::optional<std::string> latin9;  // what read() gives; none: EncodingError
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

class DialogName : public DialogTest, public ::testing::WithParamInterface<NameCase> {
  protected:
    testing::TempDir dir;

    std::string savedJson() {
        pool.save(dir.file("greeting.json"));
        std::ifstream in(dir.file("greeting.json"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_P(DialogName, ComesBackAsTypedThroughWriteTheSavedDrawingAndThePixels) {
    const NameCase& c = GetParam();
    Watchdog watchdog(app, patienceMs);
    tk::Command hand = whenOpen("Input", [&](const std::string& dialog) {
        app.call({widgetIn(dialog, "Entry"), "insert", "end", c.typed});
        app.call({widgetIn(dialog, "Button", "OK"), "invoke"});
    });
    if (!c.latin9) {
        EXPECT_THROW(agent.read("Your name?"), EncodingError);
        return;
    }
    const std::optional<std::string> name = agent.read("Your name?");
    ASSERT_EQ(name, c.latin9);
    EXPECT_EQ(Zib::toUTF8(*name), c.typed);

    agent.write("Hello, " + *name + "!");
    const std::string greeting = "Hello, " + c.typed + "!";
    const long long item = agent.getlastitem();
    EXPECT_EQ(app.call({pool.path(), "itemcget", item, "-text"}).str(), greeting);
    EXPECT_NE(savedJson().find("\"text\": \"" + greeting + "\""), std::string::npos);
    // The name is drawn: dark pixels right of "Hello, ", where the name stands.
    const std::vector<tk::Obj> box = app.call({pool.path(), "bbox", item}).elements();
    ASSERT_EQ(box.size(), 4u);
    const int nameStart = static_cast<int>(box[0].toInt()) + agent.textsize("Hello, ").first;
    const std::vector<testing::Pixel> shown =
        testing::pixelsIn(pool, nameStart, static_cast<int>(box[1].toInt()),
                          static_cast<int>(box[2].toInt()), static_cast<int>(box[3].toInt()));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const testing::Pixel& pixel) {
        return pixel[0] < 100 && pixel[1] < 100 && pixel[2] < 100;
    })) << "no pixel of the name is drawn";
}

INSTANTIATE_TEST_SUITE_P(Names, DialogName,
                         ::testing::Values(NameCase{"Joerg", "J\u00F6rg", "J\xF6rg"},
                                           NameCase{"Andre", "Andr\u00E9", "Andr\xE9"},
                                           NameCase{"Zoe", "Zo\u00EB", "Zo\xEB"},
                                           NameCase{"Soeren", "S\u00F6ren", "S\xF6ren"},
                                           NameCase{"AEroe", "\u00C6r\u00F8", "\xC6r\xF8"},
                                           NameCase{"Mueller", "M\u00FCller", "M\xFCller"},
                                           NameCase{"Ana", "Ana", "Ana"},
                                           NameCase{"LukaszHasNoIso885915Byte", "\u0141ukasz",
                                                    std::nullopt}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DialogLatin9, ToUtf8GivesEachByteItsCharacter) {
    EXPECT_EQ(Zib::toUTF8("5 \xA4, \xA6\xA8\xB4\xB8\xBC\xBD\xBE \xE9\xFF"),
              "5 \u20AC, \u0160\u0161\u017D\u017E\u0152\u0153\u0178 \u00E9\u00FF");
    EXPECT_EQ(Zib::toUTF8("plain"), "plain");
    EXPECT_EQ(Zib::toUTF8(""), "");
}

// ---- message -------------------------------------------------------------------------------

struct MessageCase {
    const char* what;
    std::string type;
    std::string title;
    std::string icon;                  // Tk's image for the box's icon
    std::vector<std::string> buttons;  // the box's buttons, by Tk's names for them
    std::string press;
    bool result;
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.what; }

class DialogMessage : public DialogTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(DialogMessage, ShowsTheBoxOfTheTypeAndGivesTheTableResult) {
    const MessageCase& c = GetParam();
    std::string title, icon, text;
    std::vector<std::string> buttons;
    Watchdog watchdog(app, patienceMs);
    tk::Command hand = whenOpen(c.title, [&](const std::string& box) {
        title = app.call({"wm", "title", box}).str();
        icon = app.call({box + ".bitmap", "cget", "-image"}).str();
        text = app.call({box + ".msg", "cget", "-text"}).str();
        for (const char* name : {"ok", "yes", "no", "cancel"}) {
            if (app.call({"winfo", "exists", box + "." + name}).toBool()) {
                buttons.push_back(name);
            }
        }
        app.call({box + "." + c.press, "invoke"});
    });

    EXPECT_EQ(agent.message(c.type, scriptLike), c.result);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(text, scriptLike);
    EXPECT_FALSE(scriptRan());
}

INSTANTIATE_TEST_SUITE_P(
    Types, DialogMessage,
    ::testing::Values(
        MessageCase{"info", "iNfO", "Info", "::tk::icons::information", {"ok"}, "ok", true},
        MessageCase{"warning", "warning", "Warning", "::tk::icons::warning", {"ok"}, "ok", true},
        MessageCase{"error", "ERROR", "Error", "::tk::icons::error", {"ok"}, "ok", true},
        MessageCase{"questionYes",
                    "question",
                    "Question",
                    "::tk::icons::question",
                    {"yes", "no"},
                    "yes",
                    true},
        MessageCase{"questionNo",
                    "Question",
                    "Question",
                    "::tk::icons::question",
                    {"yes", "no"},
                    "no",
                    false},
        MessageCase{"confirmOk",
                    "confirm",
                    "Confirm",
                    "::tk::icons::question",
                    {"ok", "cancel"},
                    "ok",
                    true},
        MessageCase{"confirmCancel",
                    "CONFIRM",
                    "Confirm",
                    "::tk::icons::question",
                    {"ok", "cancel"},
                    "cancel",
                    false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DialogTest, MessageRefusesTypesOutsideTheTableWithoutShowingABox) {
    struct Case {
        std::string type, message;
    };
    const std::vector<Case> cases{
        {"dialog", "Invalid messagetype Dialog"},
        {"", "Invalid messagetype "},
        {"info ", "Invalid messagetype Info "},
        {"INFOS", "Invalid messagetype Infos"},
        {"info[set ::hacked 1]", "Invalid messagetype Info[set ::hacked 1]"},
    };
    Watchdog watchdog(app, patienceMs);  // a box shown by mistake would wait for nobody
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { agent.message(c.type, "x"); }), c.message) << c.type;
    }
    EXPECT_FALSE(scriptRan());
}

// ---- the event loop goes on while a dialog waits ---------------------------------------------

TEST_F(DialogTest, TimersFireWhileTheInputDialogWaits) {
    int ticks = 0;
    Watchdog watchdog(app, patienceMs);
    // The first tick finds the dialog open and arms a second; the second answers it.
    pool.listen("<Timer-10>", [&](const PoolEvent&) {
        ++ticks;
        EXPECT_NE(dialogTitled("Input"), "");
        pool.listen("<Timer-10>", [&](const PoolEvent&) {
            ++ticks;
            const std::string dialog = dialogTitled("Input");
            app.call({widgetIn(dialog, "Entry"), "insert", "end", "after two ticks"});
            app.call({widgetIn(dialog, "Button", "OK"), "invoke"});
        });
    });

    EXPECT_EQ(agent.read("Wait:"), "after two ticks");
    EXPECT_EQ(ticks, 2);
}

TEST_F(DialogTest, TimersFireWhileAMessageBoxWaits) {
    bool boxWasOpen = false;
    Watchdog watchdog(app, patienceMs);
    pool.listen("<Timer-10>", [&](const PoolEvent&) {
        const std::string box = dialogTitled("Confirm");
        boxWasOpen = !box.empty();
        if (boxWasOpen) {
            app.call({box + ".cancel", "invoke"});
        }
    });

    EXPECT_FALSE(agent.message("confirm", "Wait"));
    EXPECT_TRUE(boxWasOpen);
}

}  // namespace
}  // namespace zib
