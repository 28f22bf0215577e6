#include "window_pixels.hpp"

namespace zib::testing {

namespace {

// A photo image of what a widget shows now; deleted again when it goes.
class WindowShot {
  public:
    WindowShot(tk::App& app, const std::string& widget) : app_(app) {
        app_.update();
        app_.call({"package", "require", "img::window"});
        photo_ =
            app_.call({"image", "create", "photo", "-format", "window", "-data", widget}).str();
    }
    ~WindowShot() { app_.call({"image", "delete", photo_}); }
    WindowShot(const WindowShot&) = delete;
    WindowShot& operator=(const WindowShot&) = delete;
    const std::string& photo() const { return photo_; }

  private:
    tk::App& app_;
    std::string photo_;
};

}  // namespace

std::vector<Pixel> readPixels(tk::App& app, const std::string& widget, int x0, int y0, int x1,
                              int y1) {
    WindowShot shot(app, widget);
    // Tk hands the box over as rows of "#rrggbb" words.
    const tk::Obj rows = app.call({shot.photo(), "data", "-from", x0, y0, x1 + 1, y1 + 1});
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

}  // namespace zib::testing
