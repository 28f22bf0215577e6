#include "stage.hpp"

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

void Stage::watch(Pool& pool) {
    if (watched_.lock() == pool.app()) {
        return;
    }
    watched_ = pool.app();
    marker_ = pool.app()->createCommand([](auto) { noteMarkerRan(); });
    pool.app()->call({"interp", "alias", "", markerCommand, "", marker_.name()});
}

std::set<std::string> Stage::toplevelsOfStage() const {
    if (anchor_) {
        return {"."};
    }
    return {};
}

}  // namespace zib::fuzz
