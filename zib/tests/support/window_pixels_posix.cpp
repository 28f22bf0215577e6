/*
 * Reads a widget's pixels by way of a photo image: Tk draws, the img::window package copies the
 * widget into a photo, and photoPixels cuts out the box.
 */
#include "window_pixels.hpp"

namespace zib::testing {

namespace {

// A photo image of what a widget shows now; deleted again when it goes.
class WindowShot {
  public:
    WindowShot(tk::App& app, const std::string& widget) : app_(app) {
        // Pending drawing is done first, since the photo copies whatever the window shows at that
        // moment.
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
    // The photo must outlive the reading: it is deleted only when the result is already built.
    WindowShot shot(app, widget);
    return photoPixels(app, shot.photo(), x0, y0, x1, y1);
}

}  // namespace zib::testing
