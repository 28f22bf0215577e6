// Text holding a NUL character cannot leave the program whole (Tk and the file system read C
// strings), so every operation that takes a text refuses it. A refusal must leave the pool as
// it was: no window, widget, item, image, font, shape or setting half made.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"
#include "zib/agent.hpp"
#include "zib/color.hpp"
#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib {
namespace {

using testing::afterIdle;
using testing::TempDir;
using testing::Watchdog;
using testing::writeGif;

// Long enough for a slow machine, short enough that a dialog opened by mistake fails the test.
constexpr int patienceMs = 20000;

// Where the NUL sits decides what a C string reader would be left with: from "text" it keeps "te"
// for Inside, nothing for First, and the whole visible text for Last. The last case is the easiest
// to overlook, since the cut text looks complete.
enum class Place { Inside, First, Last };

// `base` with a NUL character put in at one place.
std::string withNul(const std::string& base, Place place) {
    // Built from a count and a character because a plain "\0" literal would be read as a C string
    // and give an empty std::string, so no NUL would ever reach the operations.
    const std::string nul(1, '\0');
    switch (place) {
        case Place::First:
            return nul + base;
        case Place::Last:
            return base + nul;
        case Place::Inside:
            break;
    }
    // The halves come from integer division: "text" becomes "te", NUL, "xt", and "red" becomes
    // "r", NUL, "ed". An empty base would give the NUL alone.
    return base.substr(0, base.size() / 2) + nul + base.substr(base.size() / 2);
}

// What a refused operation must not touch: everything in the application, not only the pool.
struct Snapshot {
    // Order counts in the comparison, so the same windows listed in another order make two
    // snapshots unequal.
    std::vector<std::string> windows;  // every window below ".", depth first
    std::vector<std::string> items, images, fonts, shapes;
    // Optional keeps "none set" apart from an empty text; a refused call that turned one into the
    // other would show up as a difference.
    std::optional<std::string> title, bgimage;
    // agentLook packs the agent's shape, colours, font, widths and speed into one string, so a
    // change to one of them makes the snapshots unequal.
    std::string cursor, bgcolor, agentLook;
    int agentItems = 0;

    // Defaulted, so a new field joins the comparison by itself. It still has to be filled in
    // snapshot() and written in PrintTo, or a mismatch in it would be reported without showing the
    // value.
    bool operator==(const Snapshot&) const = default;
};

// Found by ordinary lookup from PrintTo in this same namespace; argument-dependent lookup would
// search std alone for a vector of strings. An empty list prints nothing after its label.
std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        out << " " << word;
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup when EXPECT_EQ on two snapshots fails, and
// prints both sides with it, one field to a line.
void PrintTo(const Snapshot& s, std::ostream* out) {
    *out << "\n  windows:" << s.windows << "\n  items:" << s.items << "\n  images:" << s.images
         << "\n  fonts:" << s.fonts << "\n  shapes:" << s.shapes
         << "\n  title: " << s.title.value_or("(none)")
         << "\n  bgimage: " << s.bgimage.value_or("(none)") << "\n  cursor: " << s.cursor
         << "\n  bgcolor: " << s.bgcolor << "\n  agent: " << s.agentLook << ", " << s.agentItems
         << " items";
}

// Public: the table's operations reach the pool and the agent from outside.
class NulRefusal : public testing::PoolFixture {
  public:
    using PoolFixture::pool;
    // Members are built in the order they are declared, after the base class and its pool. So app
    // and agent can use the pool here, and the agent is destroyed before the pool is.
    tk::App& app = *pool.app();
    Zib agent{pool};
    TempDir dir;
    // Must stay below dir, whose file() it calls while being initialized. It holds just the path;
    // SetUp writes the picture itself.
    const std::string picture = dir.file("picture.gif");

    // The picture has to exist for the NUL-first case to mean anything: picture + "\0text" read as
    // a C string is exactly this valid path, so an operation that failed to look for the NUL would
    // load it and succeed.
    void SetUp() override { writeGif(app, picture, 16, 12, "red"); }

    // Runs one Tcl command and splits its result as a Tcl list, so an element that contains
    // spaces, such as a font name, stays one string.
    std::vector<std::string> words(std::initializer_list<tk::Word> command) {
        std::vector<std::string> result;
        for (const tk::Obj& word : app.call(command).elements()) {
            result.push_back(word.str());
        }
        return result;
    }

    // A window is added before its own children, and the recursion ends at windows that have none.
    // "." itself is not listed, because the walk starts with its children.
    void addWindows(const std::string& parent, std::vector<std::string>& into) {
        for (const std::string& child : words({"winfo", "children", parent})) {
            into.push_back(child);
            addWindows(child, into);
        }
    }

    // Taken before and after each refused operation, so what is called here must only read: a
    // query that created something would itself make the two snapshots differ.
    Snapshot snapshot() {
        Snapshot s;
        addWindows(".", s.windows);
        // Tk returns the canvas items in stacking order, so an item that was merely raised or
        // lowered is noticed as well as one added or deleted.
        s.items = words({pool.path(), "find", "all"});
        s.images = words({"image", "names"});
        s.fonts = words({"font", "names"});
        s.shapes = agent.getshapes();
        s.title = pool.gettitle();
        s.bgimage = pool.getbgimage();
        s.cursor = pool.getcursor();
        s.bgcolor = pool.getbgcolor().str();
        const Font font = agent.getfont();
        s.agentLook = agent.getshape() + " " + agent.getcolor().str() + " " +
                      agent.getbodycolor().str() + " " + agent.getfillcolor().str() + " " +
                      font.family + " " + std::to_string(font.size) + " " + font.style + " " +
                      std::to_string(agent.getwidth()) + " " +
                      std::to_string(agent.getborderwidth()) + " " + agent.getspeed().str();
        s.agentItems = agent.getitems();
        return s;
    }
};

// How an operation refuses such a text.
enum class Refused {
    InvalidArgument,  // the ordinary refusal of text that cannot be passed on whole
    NoColour,         // a colour with a NUL is no colour at all: refused as any unknown colour
};

struct Operation {
    // Serves as the test's name suffix as well as its printed form, so it must be unique in the
    // table and made of letters, digits or underscores, as GoogleTest demands of parameter names.
    const char* what;
    // Selects both the expected exception and the base text: "red" for colours, "text" for the
    // rest. With the NUL last, a C string reader would see the valid colour "red", so a refusal
    // proves that the full length was looked at.
    Refused refused;
    // Runs the operation with `text` (holding a NUL) in the argument under test.
    std::function<void(NulRefusal& t, const std::string& text)> run;
};

// Keeps GoogleTest from printing the bytes of the struct, std::function included, as the
// parameter's value.
void PrintTo(const Operation& op, std::ostream* out) { *out << op.what; }

// The leading :: is needed, since inside zib a plain "testing" means zib::testing, where the
// fixture lives.
class NulRefusalTable : public NulRefusal, public ::testing::WithParamInterface<Operation> {};

TEST_P(NulRefusalTable, RefusesTheTextAndLeavesEverythingAsItWas) {
    const Operation& op = GetParam();
    // A dialog opened by mistake would wait for ever: the watchdog ends it as a failure.
    Watchdog watchdog(app, patienceMs);
    for (Place place : {Place::Inside, Place::First, Place::Last}) {
        // The trace lasts to the end of the loop body, so it also labels a failure of the snapshot
        // comparison below.
        SCOPED_TRACE(place == Place::Inside  ? "NUL inside"
                     : place == Place::First ? "NUL first"
                                             : "NUL last");
        // Taken anew for each place, so something left behind by one refusal is reported there and
        // not again for the places after it.
        const Snapshot before = snapshot();
        // EXPECT_THROW takes the exception type as a macro argument, fixed at compile time, so the
        // table carries an enum and the type is chosen here.
        switch (op.refused) {
            case Refused::InvalidArgument:
                EXPECT_THROW(op.run(*this, withNul("text", place)), std::invalid_argument);
                break;
            case Refused::NoColour:
                EXPECT_THROW(op.run(*this, withNul("red", place)), ZibError);
                break;
        }
        // A mismatch does not end the test, so the remaining places are still tried.
        EXPECT_EQ(snapshot(), before);
    }
}

// Each entry puts the text at one argument; the others are ones the operation accepts.
INSTANTIATE_TEST_SUITE_P(
    EveryOperationThatTakesAText, NulRefusalTable,
    ::testing::Values(
        // The pool
        Operation{"poolTitle", Refused::InvalidArgument,
                  [](NulRefusal&, const std::string& text) { Pool extra({.title = text}); }},
        Operation{"poolBgimage", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      // When the constructor throws, no Pool object comes into being and the
                      // lambda has nothing to clean up: whatever was made before the refusal must
                      // be undone by the constructor itself.
                      Pool extra({.bgimage = t.picture + text});
                  }},
        Operation{
            "poolPos", Refused::InvalidArgument,
            [](NulRefusal&, const std::string& text) { Pool extra({.pos = "center" + text}); }},
        Operation{"poolRoot", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      // With the NUL first, a C string reader would see the path of the fixture's
                      // own canvas, a window that does exist.
                      Pool extra({.root = t.pool.path() + text});
                  }},
        Operation{"poolBgcolor", Refused::NoColour,
                  [](NulRefusal&, const std::string& text) { Pool extra({.bgcolor = text}); }},
        Operation{"setbgcolor", Refused::NoColour,
                  [](NulRefusal& t, const std::string& text) { t.pool.setbgcolor(text); }},
        Operation{
            "setbgimage", Refused::InvalidArgument,
            [](NulRefusal& t, const std::string& text) { t.pool.setbgimage(t.picture + text); }},
        Operation{"settitle", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.pool.settitle(text); }},
        Operation{"seticon", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.pool.seticon(t.picture + text); }},
        Operation{"setcursor", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.pool.setcursor("watch" + text); }},
        Operation{"listenEvent", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      t.pool.listen("<Button-1>" + text, [](const PoolEvent&) {});
                  }},
        Operation{"listenWheel", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      t.pool.listen("<MouseWheel>" + text, [](const PoolEvent&) {});
                  }},
        Operation{"listenTimer", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      t.pool.listen("<Timer-500>" + text, [](const PoolEvent&) {});
                  }},
        Operation{"canvas", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      // The NUL is in the last word of a raw canvas command that is otherwise
                      // complete. Had it been carried out, the new text item would appear among
                      // the snapshot's items.
                      t.pool.canvas({"create", "text", 0, 0, "-text", text});
                  }},
        // Colours
        Operation{"colorToRGB", Refused::NoColour,
                  [](NulRefusal&, const std::string& text) { Color::toRGB(text); }},
        Operation{"setcolor", Refused::NoColour,
                  [](NulRefusal& t, const std::string& text) { t.agent.setcolor(text); }},
        Operation{"setbodycolor", Refused::NoColour,
                  [](NulRefusal& t, const std::string& text) { t.agent.setbodycolor(text); }},
        Operation{"setfillcolor", Refused::NoColour,
                  [](NulRefusal& t, const std::string& text) { t.agent.setfillcolor(text); }},
        // Numbers given as text
        Operation{"setwidth", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.setwidth("3" + text); }},
        Operation{"setspeed", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.setspeed("5" + text); }},
        Operation{"dot", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.dot("8" + text); }},
        Operation{
            "writeWidth", Refused::InvalidArgument,
            [](NulRefusal& t, const std::string& text) { t.agent.write("words", "80" + text); }},
        // Fonts
        Operation{"setfontFamily", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      t.agent.setfont("Courier" + text, 12, "bold");
                  }},
        Operation{"setfontStyle", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      t.agent.setfont("Courier", 12, "bold" + text);
                  }},
        Operation{"setfontSequence", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      // Here the family travels inside a Number, next to the size. The Number is
                      // built within the operation, so a throw from its constructor counts as the
                      // refusal just as one from setfont does.
                      t.agent.setfont({Number("Courier" + text), 12});
                  }},
        // Shapes
        Operation{"setshapeByName", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.setshape("cross" + text); }},
        Operation{"setshapePointsName", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      // The three points form a proper shape, which leaves the name as the one
                      // reason to refuse. A "kite" registered anyway would show in the snapshot's
                      // shapes.
                      t.agent.setshape("kite" + text, ShapePoints{{0, 0}, {5, 5}, {0, 10}});
                  }},
        Operation{"setshapeImageName", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      t.agent.setshape("photo" + text, t.picture);
                  }},
        Operation{"setshapeImageFile", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      // The name is good and the file is not, so a name registered before the file
                      // was checked would remain as "photo" in shapes, or as a new entry in
                      // images.
                      t.agent.setshape("photo", t.picture + text);
                  }},
        Operation{"setshapePair", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) {
                      // Same bad file as above, but handed over as a name and data pair; the
                      // refusal may come from building ShapeData or from setshape.
                      t.agent.setshape({"photo", ShapeData(t.picture + text)});
                  }},
        // Text and buttons
        Operation{"write", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.write(text); }},
        Operation{"textsize", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.textsize(text); }},
        Operation{"button", Refused::InvalidArgument,
                  [](NulRefusal& t,
                     const std::string& text) { t.agent.button(text, [](const PoolEvent&) {}); }},
        Operation{"buttonsize", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.buttonsize(text); }},
        // Dialogs and sound
        Operation{"read", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.read(text); }},
        Operation{"messageText", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.message("Info", text); }},
        Operation{
            "messageType", Refused::InvalidArgument,
            [](NulRefusal& t, const std::string& text) { t.agent.message("Info" + text, "x"); }},
        Operation{"sing", Refused::InvalidArgument,
                  [](NulRefusal& t, const std::string& text) { t.agent.sing(t.picture + text); }}),
    [](const auto& info) { return std::string(info.param.what); });

// Asking about such a text is no error: isvalid answers false, where Color::toRGB throws ZibError
// for the same text. An exception escaping from isvalid would fail this test.
TEST_F(NulRefusal, AColourWithANulIsNoColourAndNoFailure) {
    for (Place place : {Place::Inside, Place::First, Place::Last}) {
        EXPECT_FALSE(Color::isvalid(withNul("red", place)));
    }
}

// A program that looks for the input dialog by its title must find the working one: a refused
// read leaves none behind, and the next read opens and answers as ever.
TEST_F(NulRefusal, AfterARefusedReadTheNextReadWorks) {
    const std::vector<std::string> windowsBefore = snapshot().windows;
    // The length 3 is needed: without it the literal would end at its NUL and read would get the
    // harmless prompt "a" and open a dialog.
    EXPECT_THROW(agent.read(std::string("a\0b", 3)), std::invalid_argument);
    EXPECT_EQ(snapshot().windows, windowsBefore);

    Watchdog watchdog(app, patienceMs);
    int dialogs = 0;
    // Has to be scheduled before read is called, because read does not return until its dialog is
    // answered; the callback runs from the event loop while read waits. It captures locals by
    // reference, and these outlive the call.
    tk::Command hand = afterIdle(app, [&] {
        for (const std::string& path : words({"winfo", "children", "."})) {
            // The class singles out dialogs among the children of ".", so the pool's own widgets
            // are passed over. words returns a list, hence the comparison with a list of one.
            if (words({"winfo", "class", path}) == std::vector<std::string>{"Dialog"}) {
                ++dialogs;
                // Relies on the dialog naming its children "entry" and "ok". Inserting at the end
                // gives exactly "typed" only if the entry starts out empty, so the check on the
                // answer covers that too.
                app.call({path + ".entry", "insert", "end", "typed"});
                app.call({path + ".ok", "invoke"});
            }
        }
    });
    EXPECT_EQ(agent.read("Your answer:"), "typed");
    // A dialog left over from the refused read would be counted as well and make this 2.
    EXPECT_EQ(dialogs, 1);
    // The answered dialog must be gone too, not merely hidden: a withdrawn window would still be
    // listed by winfo children.
    EXPECT_EQ(snapshot().windows, windowsBefore);
}

}  // namespace
}  // namespace zib
