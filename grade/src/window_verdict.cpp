#include "window_verdict.hpp"

#include <stdexcept>

#include "drawing.hpp"
#include "drawing_render.hpp"
#include "pixel_match.hpp"

namespace zib::grade {

namespace {

// The border a pool's canvas keeps around the drawing's area (its focus ring), at most.
constexpr int widestInset = 8;

WindowVerdict differs(std::string why) { return {false, std::move(why), std::nullopt}; }

}  // namespace

WindowVerdict checkAgainstWindow(const std::string& drawingFile,
                                 const std::optional<Pixels>& window, const std::string& noWindow) {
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
    WindowVerdict verdict{
        false, {}, window->part(insetX / 2, insetY / 2, drawing.width, drawing.height)};
    try {
        const RenderedDrawing rendered = renderDrawing(drawing);
        const PixelMatch match = matchPixels(*verdict.shown, rendered);
        verdict.matches = match.same();
        if (!verdict.matches) {
            verdict.why = std::to_string(match.differing) + " of the window's " +
                          std::to_string(match.compared) +
                          " pixels are not what the drawing data draws";
        }
    } catch (const std::runtime_error& error) {
        verdict.why = error.what();
    }
    return verdict;
}

}  // namespace zib::grade
