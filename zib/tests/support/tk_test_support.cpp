#include "tk_test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "test_platform.hpp"
#include "window_pixels.hpp"

namespace zib::testing {

Pixel pixelAt(Pool& pool, int canvasX, int canvasY) {
    return pixelAt(*pool.app(), pool.path(), canvasX, canvasY);
}

Pixel pixelAt(tk::App& app, const std::string& canvas, int canvasX, int canvasY) {
    return readPixels(app, canvas, canvasX, canvasY, canvasX, canvasY).at(0);
}

std::vector<Pixel> photoPixels(tk::App& app, const std::string& photo, int x0, int y0, int x1,
                               int y1) {
    const tk::Obj rows = app.call({photo, "data", "-from", x0, y0, x1 + 1, y1 + 1});
    std::vector<Pixel> pixels;
    for (const tk::Obj& row : rows.elements()) {
        for (const tk::Obj& colour : row.elements()) {
            const unsigned long rgb = std::stoul(colour.str().substr(1), nullptr, 16);
            pixels.push_back({static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xff),
                              static_cast<int>(rgb & 0xff)});
        }
    }
    return pixels;
}

std::vector<Pixel> pixelsIn(Pool& pool, int x0, int y0, int x1, int y1) {
    return readPixels(*pool.app(), pool.path(), x0, y0, x1, y1);
}

Picture shownPicture(Pool& pool) {
    const int width = pool.getwidth(), height = pool.getheight();
    const int inset =
        static_cast<int>(pool.app()->call({"winfo", "width", pool.path()}).toInt() - width) / 2;
    return {width, height, pixelsIn(pool, inset, inset, inset + width - 1, inset + height - 1)};
}

Picture readPicture(tk::App& app, const std::string& file) {
    const std::string photo = app.call({"image", "create", "photo", "-file", file}).str();
    Picture picture;
    picture.width = static_cast<int>(app.call({"image", "width", photo}).toInt());
    picture.height = static_cast<int>(app.call({"image", "height", photo}).toInt());
    picture.pixels = photoPixels(app, photo, 0, 0, picture.width - 1, picture.height - 1);
    app.call({"image", "delete", photo});
    return picture;
}

tk::Command afterIdle(tk::App& app, std::function<void()> action) {
    tk::Command command = app.createCommand([action = std::move(action)](auto) { action(); });
    app.call({"after", 0, app.storedScript(command)});
    return command;
}

AtUpdate::AtUpdate(tk::App* app, int nth, std::function<void()> action)
    : app_(app->shared_from_this()), nth_(nth) {
    watcher_ = app_->createCommand([this, action = std::move(action)](auto) {
        if (++seen_ == nth_) {
            action();
        }
    });
    script_ = app_->storedScript(watcher_);
    app_->call({"trace", "add", "execution", "update", "enter", script_});
}

AtUpdate::~AtUpdate() {
    try {
        app_->call({"trace", "remove", "execution", "update", "enter", script_});
    } catch (...) {
    }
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

TempDir::TempDir() : path_(makeTempDir("zibtest-")) {}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string fileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
