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
#include "zib/tk/tk_error.hpp"

namespace zib::tk {

namespace {

std::weak_ptr<App>& currentApp() {
    static std::weak_ptr<App> app;
    return app;
}

// What Tcl keeps for one registered command. The function sits behind a shared_ptr so that a
// callback which deletes its own command (say, by destroying its pool) finishes safely.
struct CommandData {
    std::weak_ptr<App> app;
    std::shared_ptr<Command::Function> function;
};

}  // namespace

struct Trampoline {
    // Every C++ callback enters here; no exception may cross Tcl's C frames.
    static int run(ClientData clientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
        auto* data = static_cast<CommandData*>(clientData);
        std::shared_ptr<App> app = data->app.lock();  // keeps the App alive until we return
        std::shared_ptr<Command::Function> function = data->function;
        std::vector<Obj> args;
        args.reserve(static_cast<std::size_t>(objc > 0 ? objc - 1 : 0));
        for (int i = 1; i < objc; ++i) {
            args.push_back(Obj::share(objv[i]));
        }
        std::string message;
        std::exception_ptr failure;
        try {
            (*function)(args);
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
            app->pendingFailure_ = failure;
            app->pendingMessage_ = message;
        }
        Tcl_SetObjResult(interp,
                         Tcl_NewStringObj(message.data(), static_cast<Tcl_Size>(message.size())));
        return TCL_ERROR;
    }

    static void remove(ClientData clientData) { delete static_cast<CommandData*>(clientData); }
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

void App::throwFailure() {
    std::string message = Tcl_GetStringResult(interp_);
    Tcl_ResetResult(interp_);
    std::exception_ptr failure = std::exchange(pendingFailure_, nullptr);
    if (failure && message == std::exchange(pendingMessage_, std::string())) {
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

void App::mainLoop() {
    std::shared_ptr<App> keepAlive = shared_from_this();
    Tk_MainLoop();
}

Command App::createCommand(Command::Function function) {
    std::string name = "::zib::cb" + std::to_string(++nextCommand_);
    auto* data =
        new CommandData{weak_from_this(), std::make_shared<Command::Function>(std::move(function))};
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
    // The failure has been reported here; it must not resurface in a later, unrelated call.
    if (pendingFailure_ && pendingMessage_ == message) {
        pendingFailure_ = nullptr;
        pendingMessage_.clear();
    }
    std::cerr << "zib: error in event handler: " << message << std::endl;
}

}  // namespace zib::tk
