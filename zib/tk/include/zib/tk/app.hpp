#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "zib/tk/obj.hpp"

struct Tcl_Interp;

namespace zib::tk {

class App;

// A C++ function that Tcl can call by name. The Command object owns the registration: when
// it goes, the Tcl command goes too, so a stored binding can never reach a dead C++ object.
class Command {
  public:
    using Function = std::function<void(std::span<const Obj> args)>;
    // Says, from the same arguments, what a failed call was handling ("for \"<Enter>\" (Enter
    // event)"), for the line that reports a failure of the event loop.
    using Describe = std::function<std::string(std::span<const Obj> args)>;

    Command() = default;
    Command(Command&& other) noexcept;
    Command& operator=(Command&& other) noexcept;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    ~Command();

    // The fully qualified command name, e.g. "::zib::cb12". Never holds user text.
    const std::string& name() const { return name_; }

  private:
    friend class App;
    Command(std::weak_ptr<App> app, void* token, std::string name)
        : app_(std::move(app)), token_(token), name_(std::move(name)) {}
    void release() noexcept;

    std::weak_ptr<App> app_;
    void* token_ = nullptr;
    std::string name_;
};

// One Tcl interpreter with Tk: one application with one main window. This is the only place
// in the product that talks to Tcl/Tk; everything above it speaks in lists of words.
class App : public std::enable_shared_from_this<App> {
  public:
    struct Counters {
        std::uint64_t calls = 0;    // toolkit commands run through call()
        std::uint64_t updates = 0;  // Tk `update`s run through update()
        // Those of them that have returned: fewer than `updates` while handlers run inside one.
        std::uint64_t updatesReturned = 0;
    };

    // The application whose main window is alive, or a fresh one when there is none (never
    // started, or its main window destroyed). Throws TkError when Tk cannot start.
    static std::shared_ptr<App> current();
    // The application whose main window is alive, or null: asks without starting anything.
    static std::shared_ptr<App> live();

    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool hasMainWindow() const;
    // Whether the window `path` exists: false once it, or the main window, is destroyed. Runs
    // no command, so it costs a look-up, not a call.
    bool windowExists(const std::string& path) const;

    // Runs one toolkit command, each element one word. Throws TkError with Tk's message, or
    // rethrows the C++ exception of a callback that this very command ran and that failed.
    // A refused word (text with a NUL) fails it with std::invalid_argument before anything
    // reaches Tcl.
    Obj call(std::initializer_list<Word> words);
    Obj call(std::span<const Word> words);
    // The same with a first word kept apart, such as a widget path before its subcommand.
    Obj call(const Word& head, std::initializer_list<Word> rest);

    // Tk's `update`: runs every pending event, timer and idle handler.
    void update();
    // Runs every pending event and timer handler as update() does, but no idle task: windows
    // are not redrawn. (A failure that a handler reports waits for the next idle pass.)
    void handleEvents();
    // Tk's event loop, until every main window of the process is gone.
    void mainLoop();

    // For a program that pauses without an event loop: lets the window manager's request to
    // close the top-level window that holds `path` take effect as Tk's event loop would (the
    // window goes), unless a handler of the program's takes that request over ("wm protocol");
    // then, and for every other event, nothing happens: what arrived stays queued, in order,
    // for the next event pass, and no timer or idle handler runs. True when the window went.
    bool passCloseRequest(const std::string& path);

    // A command that runs `function`; `describe`, when given, names what a failure was
    // handling in the report of the event loop.
    Command createCommand(Command::Function function, Command::Describe describe = {});

    // What the window `path` shows now in the box (x, y, width, height) of its own pixels, read
    // back from the screen into a fresh photo image, whose name it gives. Runs no event handler,
    // so pending redraws are not made first. Throws TkError when the window is not shown or the
    // screen cannot give the box.
    std::string grabWindow(const std::string& path, int x, int y, int width, int height);

    // A script for Tk to store (bind, after, -command, wm protocol): the command's name
    // followed by `%` fields such as "%x". Only registered names and fixed fields go in,
    // so Tk's `%` substitution never meets user data. Without fields it cannot fail and may
    // stand inside a list of words; a script with fields is made before the list (a field
    // that is none fails with TkError).
    Obj storedScript(const Command& command, std::initializer_list<std::string_view> fields = {});

    // Runs a script that is fixed in the program's source (benchmarks compare against plain
    // Tcl with it). Only string literals or char arrays are accepted, never built text.
    template <std::size_t N>
    Obj evalLiteral(const char (&script)[N]) {
        return evalFixedScript(script);
    }

    const Counters& counters() const { return counters_; }

  private:
    App();
    Obj evalFixedScript(const char* script);
    Obj run(Tcl_Obj* const* objv, std::size_t count);
    template <typename Evaluation>
    Obj evaluate(Evaluation evaluation);
    [[noreturn]] void throwFailure();
    void reportBackgroundError(const std::string& message);

    friend struct Trampoline;
    friend class Command;
    Tcl_Interp* interp_ = nullptr;
    Counters counters_;
    std::uint64_t nextCommand_ = 0;
    // Callbacks that failed, newest last. One that failed inside one of our calls is handed
    // back to that call, so the caller sees the original C++ exception instead of a flattened
    // toolkit error; the others wait for the report of the event loop, which comes in order
    // once the loop is idle.
    struct Failure {
        std::exception_ptr exception;
        std::string message;
        std::string context;  // what the failed callback was handling, if it says
    };
    std::deque<Failure> failures_;
    void noteFailure(Failure failure);
    Command bgerrorHandler_;
};

}  // namespace zib::tk
