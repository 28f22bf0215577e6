#include "stage.hpp"

#include <span>
#include <string_view>
#include <vector>

#include "dictionary.hpp"
#include "findings.hpp"
#include "invariants.hpp"

namespace zib::fuzz {

Stage& Stage::get() {
    static Stage stage;
    return stage;
}

void Stage::prepare(PoolHome home) {
    if (anchor_ && !anchor_->app()->hasMainWindow()) {
        anchor_.reset();  // a program destroyed it: the application ended with it
    }
    if (home == PoolHome::MainWindow) {
        anchor_.reset();
        if (std::shared_ptr<tk::App> live = tk::App::live()) {
            live->call({"destroy", "."});
        }
        return;
    }
    if (!anchor_) {
        if (std::shared_ptr<tk::App> live = tk::App::live()) {
            live->call({"destroy", "."});
        }
        anchor_ = std::make_unique<Pool>(PoolOptions{.title = "zib_api_fuzzer"});
        tk::App& app = *anchor_->app();
        app.call({"wm", "withdraw", "."});
        app.call({"frame", host, "-width", 200, "-height", 100});
        app.call({"pack", host});
        watch(*anchor_);
    }
}

void Stage::finish(const char* program) {
    if (anchor_ && anchor_->app()->hasMainWindow()) {
        checkToplevels(*anchor_->app(), toplevelsOfStage(), program);
    } else if (std::shared_ptr<tk::App> live = tk::App::live()) {
        // No pool of the program lives any more, and the stage keeps nothing here.
        checkToplevels(*live, {}, program);
        live->call({"destroy", "."});
    }
    checkMarker(program);
}

namespace {

// What the standard library's own exceptions say: a failure of a handler that reaches Tk as a
// background error with such a message was no documented exception of the module.
bool undocumentedMessage(std::string_view message) {
    constexpr std::string_view library[] = {"stod",
                                            "stoi",
                                            "stol",
                                            "stoll",
                                            "stoul",
                                            "stof",
                                            "map::at",
                                            "vector::",
                                            "basic_string",
                                            "bad_alloc",
                                            "bad_function_call",
                                            "bad variant access",
                                            "bad optional access",
                                            "bad_cast",
                                            "unknown C++ exception"};
    for (std::string_view text : library) {
        if (message.starts_with(text) || message.starts_with("std::" + std::string(text))) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Stage::watch(Pool& pool) {
    if (watched_.lock().get() == pool.app()) {
        return;
    }
    const std::shared_ptr<tk::App> app = pool.app()->shared_from_this();
    watched_ = app;
    marker_ = app->createCommand([](auto) { noteMarkerRan(); });
    app->call({"interp", "alias", "", markerCommand, "", marker_.name()});
    // The module's report of background errors stays in charge; the stage looks first.
    const tk::Obj moduleReport = app->call({"interp", "bgerror", ""});
    std::weak_ptr<tk::App> weakApp = app;
    backgroundErrors_ = app->createCommand([weakApp, moduleReport](std::span<const tk::Obj> args) {
        const std::string message = args.empty() ? std::string() : args[0].str();
        if (undocumentedMessage(message)) {
            finding("a handler failed with an undocumented exception: " + message);
        }
        if (std::shared_ptr<tk::App> app = weakApp.lock()) {
            std::vector<tk::Word> words{moduleReport};
            words.insert(words.end(), args.begin(), args.end());
            app->call(words);
        }
    });
    app->call({"interp", "bgerror", "", backgroundErrors_.name()});
}

std::set<std::string> Stage::toplevelsOfStage() const {
    if (anchor_) {
        return {"."};
    }
    return {};
}

}  // namespace zib::fuzz
