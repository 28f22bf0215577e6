#include "tk_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zib::testing {

Pixel pixelAt(Pool& pool, int canvasX, int canvasY) {
    return pixelAt(*pool.app(), pool.path(), canvasX, canvasY);
}

Pixel pixelAt(tk::App& app, const std::string& canvas, int canvasX, int canvasY) {
    app.update();
    app.call({"package", "require", "img::window"});
    std::string photo =
        app.call({"image", "create", "photo", "-format", "window", "-data", canvas}).str();
    std::vector<tk::Obj> rgb = app.call({photo, "get", canvasX, canvasY}).elements();
    app.call({"image", "delete", photo});
    return {static_cast<int>(rgb.at(0).toInt()), static_cast<int>(rgb.at(1).toInt()),
            static_cast<int>(rgb.at(2).toInt())};
}

tk::Command afterIdle(tk::App& app, std::function<void()> action) {
    tk::Command command = app.createCommand([action = std::move(action)](auto) { action(); });
    app.call({"after", 0, app.storedScript(command)});
    return command;
}

Watchdog::Watchdog(tk::App& app, int ms) : app_(app) {
    command_ = app.createCommand([&app](auto) {
        ADD_FAILURE() << "the toolkit did not finish in time";
        app.call({"destroy", "."});
    });
    timer_ = app.call({"after", ms, app.storedScript(command_)}).str();
}

Watchdog::~Watchdog() {
    try {
        app_.call({"after", "cancel", timer_});
    } catch (...) {
    }
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zibtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeGif(tk::App& app, const std::string& file, int width, int height,
              const std::string& color) {
    std::string photo =
        app.call({"image", "create", "photo", "-width", width, "-height", height}).str();
    app.call({photo, "put", color, "-to", 0, 0, width, height});
    app.call({photo, "write", file, "-format", "gif"});
    app.call({"image", "delete", photo});
}

}  // namespace zib::testing
