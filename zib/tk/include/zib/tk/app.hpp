#pragma once

#include <cstdint>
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
    // Tk's event loop, until every main window of the process is gone.
    void mainLoop();

    Command createCommand(Command::Function function);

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
    // A callback that failed while Tcl was running one of our calls; handed back to that call
    // so the caller sees the original C++ exception instead of a flattened toolkit error.
    std::exception_ptr pendingFailure_;
    std::string pendingMessage_;
    Command bgerrorHandler_;
};

}  // namespace zib::tk
