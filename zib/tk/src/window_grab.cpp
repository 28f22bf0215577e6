/*
 * Copies a box of a shown window into a new Tk photo image and returns that image's name. The path
 * is resolved to a window, the window and box are checked, readWindowPixels delivers the bytes,
 * and a photo made through call() receives them.
 */
#include <tk.h>

#include <string>
#include <vector>

#include "window_pixels.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::tk {

std::string App::grabWindow(const std::string& path, int x, int y, int width, int height) {
    Tk_Window main = Tk_MainWindow(interp_);
    Tk_Window window =
        main ? Tk_NameToWindow(interp_, std::string(wholeText(path)).c_str(), main) : nullptr;
    if (!window) {
        // Copied first, because the reset wipes the result that the pointer refers to.
        const std::string message = Tcl_GetStringResult(interp_);
        Tcl_ResetResult(interp_);
        throw TkError(main ? message : "the application has no main window");
    }
    if (!Tk_IsMapped(window) || Tk_WindowId(window) == None) {
        throw TkError("window \"" + path + "\" is not shown");
    }
    if (width <= 0 || height <= 0) {
        throw TkError("nothing to read back from a box of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels");
    }
    // Read before the photo is created, so a failed read leaves no image behind.
    std::vector<unsigned char> pixels = detail::readWindowPixels(window, x, y, width, height);
    const std::string photo =
        call({"image", "create", "photo", "-width", width, "-height", height}).str();
    Tk_PhotoImageBlock block{};
    block.pixelPtr = pixels.data();
    block.width = width;
    block.height = height;
    // Bytes from one row to the next; rows are packed, so a width of 10 gives 40.
    block.pitch = 4 * width;
    block.pixelSize = 4;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    block.offset[3] = 3;
    Tk_PhotoHandle handle = Tk_FindPhoto(interp_, photo.c_str());
    if (!handle || Tk_PhotoPutBlock(interp_, handle, &block, 0, 0, width, height,
                                    TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
        const std::string message = Tcl_GetStringResult(interp_);
        Tcl_ResetResult(interp_);
        // The caller never learns this image's name, so it would stay behind undeleted.
        call({"image", "delete", photo});
        throw TkError(message.empty() ? "the read-back pixels did not fit into a photo image"
                                      : message);
    }
    return photo;
}

}  // namespace zib::tk
