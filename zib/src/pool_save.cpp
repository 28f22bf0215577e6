#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "file_replace.hpp"
#include "saved_picture.hpp"
#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

enum class PictureForm { svg, png, postscript, json };

// The form that the file name's extension names, in any case.
std::optional<PictureForm> formOf(const std::string& path) {
    const std::size_t nameStart = path.find_last_of("/\\") + 1;  // npos + 1 is 0
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) {
        return std::nullopt;
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "svg") {
        return PictureForm::svg;
    }
    if (extension == "png") {
        return PictureForm::png;
    }
    if (extension == "eps" || extension == "ps") {
        return PictureForm::postscript;
    }
    if (extension == "json") {
        return PictureForm::json;
    }
    return std::nullopt;
}

}  // namespace

namespace detail {

ShownArea shownArea(Pool& pool) {
    tk::App& app = *pool.app();
    const std::string& path = pool.path();
    auto pixels = [&](const char* option) {
        const tk::Obj distance = pool.canvas({"cget", option});
        return app.call({"winfo", "pixels", path, distance}).toInt();
    };
    ShownArea area;
    area.inset = static_cast<int>(pixels("-highlightthickness") + pixels("-borderwidth"));
    // A window not shown yet has no size of its own: it gets the one it asks for.
    const bool mapped = app.call({"winfo", "ismapped", path}).toBool();
    const long long width = app.call({"winfo", mapped ? "width" : "reqwidth", path}).toInt();
    const long long height = app.call({"winfo", mapped ? "height" : "reqheight", path}).toInt();
    area.width = static_cast<int>(std::max(1LL, width - 2 * area.inset));
    area.height = static_cast<int>(std::max(1LL, height - 2 * area.inset));
    area.left = pool.canvas({"canvasx", area.inset}).toDouble();
    area.top = pool.canvas({"canvasy", area.inset}).toDouble();
    return area;
}

}  // namespace detail

void Pool::save(const std::string& path) {
    if (path.empty()) {
        throw ZibError("Cannot save under an empty file name");
    }
    if (path.find('\0') != std::string::npos) {
        throw ZibError("Cannot save under a file name that holds a NUL character");
    }
    const std::optional<PictureForm> form = formOf(path);
    if (!form) {
        throw ZibError("Cannot save " + path + ": the name must end in .svg, .png, .eps or .json");
    }
    if (!_showssteps()) {
        // What was drawn unseen: the agents' shapes go on top, and a picture of the window
        // waits for its redraw (which runs Tk's own idle work, no handler of the program).
        restack();
        if (form == PictureForm::png) {
            call({"update", "idletasks"});
        }
    }
    const detail::ShownArea area = detail::shownArea(*this);
    std::string bytes;
    switch (*form) {
        case PictureForm::svg:
            bytes = detail::svgPicture(*this, area);
            break;
        case PictureForm::png:
            if (!detail::wholeOnScreen(*this, area)) {
                throw ZibError("Cannot save " + path + ": the pool is not wholly on the screen");
            }
            bytes = detail::pngPicture(*this, area);
            break;
        case PictureForm::postscript:
            bytes = detail::postscriptPicture(*this, area);
            break;
        case PictureForm::json:
            bytes = detail::jsonDrawing(*this, area);
            break;
    }
    if (std::optional<std::string> reason = platform::replaceFile(path, bytes)) {
        throw ZibError("Cannot save " + path + ": " + *reason);
    }
}

}  // namespace zib
