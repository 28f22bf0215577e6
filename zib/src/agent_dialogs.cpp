// The agent's modal dialogs: a one-line text input of our own (Tk has none) and Tk's standard
// message box. Both wait in a nested event loop, so the pool's timers keep firing meanwhile.

#include <memory>
#include <optional>
#include <string>

#include "grading.hpp"
#include "latin9.hpp"
#include "widget_names.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

// The window of the input dialog, laid out as
//
//     prompt
//     [entry.............]
//          [OK] [Cancel]
//
// Return means OK, Escape and the window manager's close mean Cancel. The answer is recorded
// by C++ callbacks that then write a Tcl variable, on which the dialog waits; a <Destroy>
// binding writes it too, so the wait also ends when someone destroys the window (or the whole
// application) under the dialog.
class InputDialog {
  public:
    InputDialog(tk::App& app, const std::string& owner, const std::string& prompt);
    ~InputDialog();
    InputDialog(const InputDialog&) = delete;
    InputDialog& operator=(const InputDialog&) = delete;

    // Shows the dialog modally and waits: the entered text, or nothing when cancelled.
    std::optional<std::string> run();

  private:
    void build(const std::string& prompt);
    void takeDown() noexcept;
    void answer(std::optional<std::string> text);

    tk::App& app_;
    std::string owner_;  // the top-level window of the pool
    std::string path_;
    std::string entry_;
    std::string waitVariable_;
    bool answered_ = false;
    std::optional<std::string> text_;
    tk::Command accept_;
    tk::Command cancel_;
    tk::Command destroyed_;
};

InputDialog::InputDialog(tk::App& app, const std::string& owner, const std::string& prompt)
    : app_(app), owner_(owner) {
    // A child of the pool's window, so that it goes when the pool's window goes.
    path_ = detail::childWidgetName(owner_, "zibinput");
    entry_ = path_ + ".entry";
    waitVariable_ = "::" + path_.substr(path_.rfind('.') + 1) + "_answered";
    accept_ = app_.createCommand([this](auto) { answer(app_.call({entry_, "get"}).str()); });
    cancel_ = app_.createCommand([this](auto) { answer(std::nullopt); });
    destroyed_ = app_.createCommand([this](auto) { answer(std::nullopt); });
    try {
        app_.call({"set", waitVariable_, 0});
        build(prompt);
    } catch (...) {
        takeDown();  // no destructor runs for a constructor that failed
        throw;
    }
}

InputDialog::~InputDialog() { takeDown(); }

void InputDialog::takeDown() noexcept {
    // Only left over when something failed on the way: nothing may stay behind.
    try {
        if (app_.windowExists(path_)) {
            app_.call({"destroy", path_});
        }
        app_.call({"unset", "-nocomplain", waitVariable_});
    } catch (const std::exception&) {
    }
}

void InputDialog::build(const std::string& prompt) {
    app_.call({"toplevel", path_, "-class", "Dialog"});
    app_.call({"wm", "withdraw", path_});
    app_.call({"wm", "title", path_, "Input"});
    // Some window managers keep a transient of a hidden window hidden, and a hidden window
    // cannot hold the grab: only a visible owner gets one.
    if (app_.call({"winfo", "viewable", owner_}).toBool()) {
        app_.call({"wm", "transient", path_, owner_});
    }
    if (app_.call({"tk", "windowingsystem"}).str() == "x11") {
        app_.call({"wm", "attributes", path_, "-type", "dialog"});
    }
    app_.call({"wm", "protocol", path_, "WM_DELETE_WINDOW", app_.storedScript(cancel_)});

    // The prompt is handed over as the label's text: Tk shows it and never runs it.
    app_.call({"label", path_ + ".prompt", "-text", prompt, "-justify", "left", "-anchor", "w",
               "-wraplength", 480});
    app_.call({"entry", entry_, "-width", 40});
    app_.call({"button", path_ + ".ok", "-text", "OK", "-width", 8, "-default", "active",
               "-command", app_.storedScript(accept_)});
    app_.call({"button", path_ + ".cancel", "-text", "Cancel", "-width", 8, "-command",
               app_.storedScript(cancel_)});
    app_.call({"grid", path_ + ".prompt", "-row", 0, "-column", 0, "-columnspan", 2, "-sticky",
               "we", "-padx", 10, "-pady", 8});
    app_.call(
        {"grid", entry_, "-row", 1, "-column", 0, "-columnspan", 2, "-sticky", "we", "-padx", 10});
    app_.call(
        {"grid", path_ + ".ok", "-row", 2, "-column", 0, "-sticky", "e", "-padx", 5, "-pady", 10});
    app_.call({"grid", path_ + ".cancel", "-row", 2, "-column", 1, "-sticky", "w", "-padx", 5,
               "-pady", 10});
    app_.call({"grid", "columnconfigure", path_, "all", "-weight", 1});

    // Bindings of the top-level reach every widget inside it.
    app_.call({"bind", path_, "<Return>", app_.storedScript(accept_)});
    app_.call({"bind", path_, "<Escape>", app_.storedScript(cancel_)});
    // Bound on the entry rather than the top-level, whose tag would also see its children go.
    app_.call({"bind", entry_, "<Destroy>", app_.storedScript(destroyed_)});
}

void InputDialog::answer(std::optional<std::string> text) {
    if (!answered_) {
        answered_ = true;
        text_ = std::move(text);
    }
    app_.call({"set", waitVariable_, 1});
}

std::optional<std::string> InputDialog::run() {
    // Tk's own dialogs place, grab and restore this way: centred over the owner, the grab and
    // focus that were in effect before come back afterwards.
    app_.call({"::tk::PlaceWindow", path_, "widget", owner_});
    app_.call({"::tk::SetFocusGrab", path_, entry_});
    if (!answered_) {
        app_.call({"tkwait", "variable", waitVariable_});
    }
    if (app_.windowExists(path_)) {
        app_.call({"::tk::RestoreFocusGrab", path_, entry_});
    }
    return text_;
}

// The five kinds of message box: Tk's icon and buttons, and the button that means true.
struct MessageKind {
    const char* type;
    const char* icon;
    const char* buttons;
    const char* yes;
};

constexpr MessageKind messageKinds[] = {
    {"Info", "info", "ok", "ok"},
    {"Warning", "warning", "ok", "ok"},
    {"Error", "error", "ok", "ok"},
    {"Question", "question", "yesno", "yes"},
    {"Confirm", "question", "okcancel", "ok"},
};

// First character upper case, the rest lower case: "iNfO" is "Info". Only ASCII letters
// change: the five names are ASCII, and bytes of other characters must stay whole.
std::string normalisedType(const std::string& msgtype) {
    std::string type = msgtype;
    for (std::size_t i = 0; i < type.size(); ++i) {
        const char c = type[i];
        if (i == 0 && c >= 'a' && c <= 'z') {
            type[i] = static_cast<char>(c - 'a' + 'A');
        } else if (i > 0 && c >= 'A' && c <= 'Z') {
            type[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return type;
}

const MessageKind* findKind(const std::string& type) {
    for (const MessageKind& kind : messageKinds) {
        if (type == kind.type) {
            return &kind;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> Zib::read(const std::string& msg) {
    Pool& owner = pool();
    tk::wholeText(msg);  // before the dialog's window is made
    // Handlers run while the dialog waits and may even end the pool: keep what is needed.
    const std::shared_ptr<tk::App> app = owner.app()->shared_from_this();
    const std::string canvas = owner.path();
    const std::string window = app->call({"winfo", "toplevel", canvas}).str();

    std::optional<std::string> text;
    {
        InputDialog dialog(*app, window, detail::shownText(msg));
        detail::grading::answerComingDialog(*app);
        text = dialog.run();
    }
    // Keys bound through listen() go to the canvas: they must reach it again, whatever the
    // answer and even when the answer cannot be converted.
    if (app->windowExists(canvas)) {
        app->call({"focus", canvas});
    }
    if (!text) {
        return std::nullopt;
    }
    return detail::toLatin9(*text);
}

std::string Zib::toUTF8(const std::string& latin9) { return detail::fromLatin9(latin9); }

bool Zib::message(const std::string& msgtype, const std::string& msg) {
    Pool& owner = pool();
    tk::wholeText(msgtype);  // refused as text, not named as an unknown type
    tk::wholeText(msg);
    const std::shared_ptr<tk::App> app = owner.app()->shared_from_this();
    const std::string canvas = owner.path();
    const std::string window = app->call({"winfo", "toplevel", canvas}).str();
    const std::string type = normalisedType(msgtype);
    const MessageKind* kind = findKind(type);
    if (!kind) {
        throw ZibError("Invalid messagetype " + type);
    }
    const std::string shown = detail::shownText(msg);
    std::string pressed;
    detail::grading::answerComingDialog(*app);
    try {
        pressed = app->call({"tk_messageBox", "-icon", kind->icon, "-type", kind->buttons, "-title",
                             type, "-message", shown, "-parent", window})
                      .str();
    } catch (const TkError&) {
        // Closing the window under the box ends it too, and its script then fails: that is no
        // fault of the type.
        if (!app->windowExists(canvas)) {
            throw WindowClosedError();
        }
        throw ZibError("Invalid messagetype " + type);
    }
    return pressed == kind->yes;
}

}  // namespace zib
