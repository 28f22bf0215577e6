#include "window_verdict.hpp"

#include <stdexcept>

#include "drawing.hpp"
#include "drawing_render.hpp"
#include "pixel_match.hpp"
#include "png_file.hpp"

namespace zib::grade {

namespace {

// The border a pool's canvas keeps around the drawing's area (its focus ring), at most.
constexpr int widestInset = 8;

WindowVerdict differs(std::string why) { return {false, std::move(why)}; }

}  // namespace

WindowVerdict checkAgainstWindow(const std::string& drawingFile,
                                 const std::optional<Pixels>& window, const std::string& noWindow,
                                 const std::string& pictureFile) {
    if (!window) {
        return differs(noWindow);
    }
    Drawing drawing;
    try {
        drawing = readDrawing(drawingFile);
    } catch (const std::exception& error) {
        return differs(error.what());
    }
    // The window holds the drawing's area in the middle, within the canvas's border.
    const int insetX = window->width - drawing.width;
    const int insetY = window->height - drawing.height;
    if (drawing.width <= 0 || drawing.height <= 0 || insetX != insetY || insetX < 0 ||
        insetX % 2 != 0 || insetX > 2 * widestInset) {
        return differs("the window is " + std::to_string(window->width) + " x " +
                       std::to_string(window->height) + " pixels with its border, the drawing " +
                       std::to_string(drawing.width) + " x " + std::to_string(drawing.height));
    }
    const Pixels shown = window->part(insetX / 2, insetY / 2, drawing.width, drawing.height);
    if (!pictureFile.empty()) {
        if (std::optional<std::string> failure = writePng(pictureFile, shown)) {
            throw std::runtime_error("cannot write " + pictureFile + ": " + *failure);
        }
    }
    RenderedDrawing rendered;
    try {
        rendered = renderDrawing(drawing);
    } catch (const std::runtime_error& error) {
        return differs(error.what());
    }
    const PixelMatch match = matchPixels(shown, rendered);
    if (!match.same()) {
        return differs(std::to_string(match.differing) + " of the window's " +
                       std::to_string(match.compared) +
                       " pixels are not what the drawing data draws");
    }
    return {true, {}};
}

}  // namespace zib::grade
