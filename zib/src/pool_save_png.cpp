#include "saved_picture.hpp"
#include "zib/tk/app.hpp"

namespace zib::detail {

bool wholeOnScreen(Pool& pool, const ShownArea& area) {
    tk::App& app = *pool.app();
    const std::string& path = pool.path();
    auto ask = [&](const char* what) { return app.call({"winfo", what, path}).toInt(); };
    if (!app.call({"winfo", "viewable", path}).toBool()) {
        return false;
    }
    const long long left = ask("rootx") + area.inset;
    const long long top = ask("rooty") + area.inset;
    return left >= 0 && top >= 0 && left + area.width <= ask("screenwidth") &&
           top + area.height <= ask("screenheight");
}

std::string pngPicture(Pool& pool, const ShownArea& area) {
    tk::App& app = *pool.app();
    // The module reads the screen itself: a picture of the window is not a thing Tk can make,
    // and the image package that could is no part of what a program of the module needs.
    const std::string photo =
        app.grabWindow(pool.path(), area.inset, area.inset, area.width, area.height);
    struct Release {
        tk::App& app;
        const std::string& photo;
        ~Release() {
            try {
                app.call({"image", "delete", photo});
            } catch (...) {
                // Gone with its application already.
            }
        }
    } release{app, photo};
    return app.call({photo, "data", "-format", "png"}).bytes();
}

}  // namespace zib::detail
