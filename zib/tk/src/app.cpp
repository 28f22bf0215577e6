#include "zib/tk/app.hpp"

#include <tk.h>

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared_values.hpp"
#include "tcl_compat.hpp"
#include "x_errors.hpp"
#include "zib/tk/report_line.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::tk {

namespace {

std::weak_ptr<App>& currentApp() {
    static std::weak_ptr<App> app;
    return app;
}

// What a registered command runs, and what says what it was handling when it fails.
struct Callbacks {
    Command::Function function;
    Command::Describe describe;
};

// What Tcl keeps for one registered command. The callbacks sit behind a shared_ptr so that a
// callback which deletes its own command (say, by destroying its pool) finishes safely.
struct CommandData {
    std::weak_ptr<App> app;
    std::shared_ptr<const Callbacks> callbacks;
};

}  // namespace

struct Trampoline {
    // Every C++ callback enters here; no exception may cross Tcl's C frames.
    static int run(ClientData clientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
        auto* data = static_cast<CommandData*>(clientData);
        std::shared_ptr<App> app = data->app.lock();  // keeps the App alive until we return
        const std::shared_ptr<const Callbacks> callbacks = data->callbacks;
        std::vector<Obj> args;
        args.reserve(static_cast<std::size_t>(objc > 0 ? objc - 1 : 0));
        for (int i = 1; i < objc; ++i) {
            args.push_back(Obj::share(objv[i]));
        }
        std::string message;
        std::exception_ptr failure;
        try {
            callbacks->function(args);
            Tcl_ResetResult(interp);
            return TCL_OK;
        } catch (const std::exception& error) {
            message = error.what();
            failure = std::current_exception();
        } catch (...) {
            message = "unknown C++ exception";
            failure = std::current_exception();
        }
        if (app) {
            app->noteFailure({failure, message, describe(*callbacks, args)});
        }
        Tcl_SetObjResult(interp,
                         Tcl_NewStringObj(message.data(), static_cast<Tcl_Size>(message.size())));
        return TCL_ERROR;
    }

    static void remove(ClientData clientData) { delete static_cast<CommandData*>(clientData); }

    static std::string describe(const Callbacks& callbacks, std::span<const Obj> args) {
        if (!callbacks.describe) {
            return {};
        }
        try {
            return callbacks.describe(args);
        } catch (const std::exception&) {
            return {};  // the failure itself is what matters; its context is a help
        }
    }
};

// ---- Command -------------------------------------------------------------------------------

Command::Command(Command&& other) noexcept
    : app_(std::move(other.app_)),
      token_(std::exchange(other.token_, nullptr)),
      name_(std::move(other.name_)) {}

Command& Command::operator=(Command&& other) noexcept {
    if (this != &other) {
        release();
        app_ = std::move(other.app_);
        token_ = std::exchange(other.token_, nullptr);
        name_ = std::move(other.name_);
    }
    return *this;
}

Command::~Command() { release(); }

void Command::release() noexcept {
    if (!token_) {
        return;
    }
    // When the interpreter is already gone, Tcl has deleted the command (and its data) itself.
    if (std::shared_ptr<App> app = app_.lock(); app && app->interp_) {
        Tcl_DeleteCommandFromToken(app->interp_, static_cast<Tcl_Command>(token_));
    }
    token_ = nullptr;
}

// ---- App -----------------------------------------------------------------------------------

std::shared_ptr<App> App::live() {
    std::shared_ptr<App> app = currentApp().lock();
    return app && app->hasMainWindow() ? app : nullptr;
}

std::shared_ptr<App> App::current() {
    if (std::shared_ptr<App> app = live()) {
        return app;
    }
    static const bool tclLocated = [] {
        Tcl_FindExecutable(nullptr);
        return true;
    }();
    (void)tclLocated;
    std::shared_ptr<App> app(new App());
    // The trampoline's commands must be able to find the App: it exists only from here on.
    app->bgerrorHandler_ = app->createCommand([raw = app.get()](std::span<const Obj> args) {
        raw->reportBackgroundError(args.empty() ? std::string() : args[0].str());
    });
    app->call({"interp", "bgerror", "", app->bgerrorHandler_.name()});
    currentApp() = app;
    return app;
}

App::App() {
    detail::forgetSharedValues();
    interp_ = Tcl_CreateInterp();
    if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
        std::string message = Tcl_GetStringResult(interp_);
        Tcl_DeleteInterp(interp_);
        interp_ = nullptr;
        throw TkError(message);
    }
    // No script may end the process behind C++'s back: stack unwinding and destructors must run.
    Tcl_DeleteCommand(interp_, "exit");
    // Nor may an X error, which Xlib's own handler answers by ending the process.
    detail::watchXErrors(interp_);
}

App::~App() {
    bgerrorHandler_ = Command();
    if (interp_) {
        Tcl_Interp* interp = std::exchange(interp_, nullptr);
        Tcl_DeleteInterp(interp);
    }
}

bool App::hasMainWindow() const { return interp_ && Tk_MainWindow(interp_) != nullptr; }

bool App::windowExists(const std::string& path) const {
    if (!interp_) {
        return false;
    }
    Tk_Window main = Tk_MainWindow(interp_);
    // Without an interpreter to report to, Tk only answers whether the name is known.
    return main && Tk_NameToWindow(nullptr, path.c_str(), main) != nullptr;
}

Obj App::call(std::initializer_list<Word> words) {
    return call(std::span<const Word>(words.begin(), words.size()));
}

namespace {

// Most commands have few words: their pointers live on the stack, longer ones on the heap.
class WordArray {
  public:
    explicit WordArray(std::size_t count) {
        if (count > inlineWords) {
            heap_.resize(count);
            data_ = heap_.data();
        }
    }
    Tcl_Obj** data() { return data_; }

  private:
    static constexpr std::size_t inlineWords = 16;
    std::array<Tcl_Obj*, inlineWords> inline_{};
    std::vector<Tcl_Obj*> heap_;
    Tcl_Obj** data_ = inline_.data();
};

}  // namespace

Obj App::call(std::span<const Word> words) {
    WordArray objv(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        objv.data()[i] = words[i].checkedRaw();
    }
    return run(objv.data(), words.size());
}

Obj App::call(const Word& head, std::initializer_list<Word> rest) {
    WordArray objv(rest.size() + 1);
    objv.data()[0] = head.checkedRaw();
    std::size_t i = 1;
    for (const Word& word : rest) {
        objv.data()[i++] = word.checkedRaw();
    }
    return run(objv.data(), rest.size() + 1);
}

// Every toolkit call ends here: Tcl's failure, or else an X error that arrived during the call
// (the server's answer to a request the call made, as a rule), fails it.
template <typename Evaluation>
Obj App::evaluate(Evaluation evaluation) {
    ++counters_.calls;
    std::shared_ptr<App> keepAlive = shared_from_this();  // a callback may drop the last owner
    detail::XErrorScope xErrors;
    if (evaluation() != TCL_OK) {
        throwFailure();
    }
    if (std::optional<std::string> xError = xErrors.take()) {
        throw TkError(*xError);
    }
    return Obj::share(Tcl_GetObjResult(interp_));
}

Obj App::run(Tcl_Obj* const* objv, std::size_t count) {
    return evaluate(
        [&] { return Tcl_EvalObjv(interp_, static_cast<int>(count), objv, TCL_EVAL_GLOBAL); });
}

void App::noteFailure(Failure failure) {
    // Failures that nobody reports (a script of Tk's own caught them) must not pile up.
    constexpr std::size_t kept = 16;
    if (failures_.size() == kept) {
        failures_.pop_front();
    }
    failures_.push_back(std::move(failure));
}

void App::throwFailure() {
    std::string message = Tcl_GetStringResult(interp_);
    Tcl_ResetResult(interp_);
    if (!failures_.empty() && failures_.back().message == message) {
        std::exception_ptr failure = std::move(failures_.back().exception);
        failures_.pop_back();
        std::rethrow_exception(failure);
    }
    throw TkError(message);
}

void App::update() {
    ++counters_.updates;
    struct Returned {
        Counters& counters;
        ~Returned() { ++counters.updatesReturned; }
    } returned{counters_};
    call({"update"});
}

void App::handleEvents() {
    evaluate([] {
        while (Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_WINDOW_EVENTS | TCL_FILE_EVENTS |
                              TCL_TIMER_EVENTS) != 0) {
        }
        return TCL_OK;
    });
}

void App::mainLoop() {
    std::shared_ptr<App> keepAlive = shared_from_this();
    Tk_MainLoop();
}

Command App::createCommand(Command::Function function, Command::Describe describe) {
    std::string name = "::zib::cb" + std::to_string(++nextCommand_);
    auto* data = new CommandData{weak_from_this(), std::make_shared<const Callbacks>(Callbacks{
                                                       std::move(function), std::move(describe)})};
    Tcl_Command token =
        Tcl_CreateObjCommand(interp_, name.c_str(), &Trampoline::run, data, &Trampoline::remove);
    return Command(weak_from_this(), token, std::move(name));
}

Obj App::storedScript(const Command& command, std::initializer_list<std::string_view> fields) {
    std::vector<Obj> words;
    words.push_back(Obj::text(command.name()));
    for (std::string_view field : fields) {
        if (field.size() != 2 || field[0] != '%') {
            throw TkError("not a % field: " + std::string(field));
        }
        words.push_back(Obj::text(field));
    }
    return Obj::list(words);
}

Obj App::evalFixedScript(const char* script) {
    return evaluate([&] { return Tcl_EvalEx(interp_, script, -1, TCL_EVAL_GLOBAL); });
}

void App::reportBackgroundError(const std::string& message) {
    // Reports come in the order of the failures: older ones that do not match were caught on
    // the way, and the one reported here must not resurface in a later, unrelated call.
    while (!failures_.empty() && failures_.front().message != message) {
        failures_.pop_front();
    }
    std::string context;
    bool windowClosed = false;
    if (!failures_.empty()) {
        try {
            std::rethrow_exception(failures_.front().exception);
        } catch (const WindowClosedError&) {
            windowClosed = true;
        } catch (...) {
        }
        context = std::move(failures_.front().context);
        failures_.pop_front();
    }
    // A handler that met a closed window has nothing left to do: the person closed it, and the
    // program ends or goes on as it would without the handler.
    if (windowClosed) {
        return;
    }
    std::cerr << "zib: error in event handler"
              << (context.empty() ? "" : " for " + reportLine(context)) << ": "
              << reportLine(message) << std::endl;
}

}  // namespace zib::tk
