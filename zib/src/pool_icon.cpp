#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib {

// Tk hands the window system a copy of the picture at once (_NET_WM_ICON on X11, an icon
// handle on Windows), so the photo read for it goes again whatever happens: a pool that sets
// its icon often keeps no images behind.
void Pool::seticon(const std::string& filename) {
    tk::wholeText(filename);  // refused in an embedded pool too, like a title
    if (!standalone_) {
        return;
    }
    // Tk reads no file for an empty name and makes an empty picture: refused as the file that
    // it names, which is none.
    if (filename.empty()) {
        throw TkError("couldn't open \"\": no such file or directory");
    }
    const std::string image = app_->call({"image", "create", "photo", "-file", filename}).str();
    try {
        app_->call({"wm", "iconphoto", root_, image});
    } catch (...) {
        app_->call({"image", "delete", image});
        throw;
    }
    app_->call({"image", "delete", image});
}

}  // namespace zib
