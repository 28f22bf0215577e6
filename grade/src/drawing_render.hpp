#pragma once

#include <memory>
#include <vector>

#include "drawing.hpp"
#include "window_pixels.hpp"

namespace zib::tk {
class App;
}

// A saved drawing drawn again, the way the module draws it: its items made anew on the canvas
// of a pool of the grader's own, on an X server like the one the program ran on (the same kind
// of virtual server, or the same display), so that the same toolkit and the same fonts give the
// same pixels.
namespace zib::grade {

// The toolkit started ahead, on the X server that DISPLAY names, while the grader waits for
// something else (the program's run): renderDrawing draws with it while it lives, and so does not
// wait for the toolkit's start. Its main window is never shown. A toolkit that cannot start here
// is left to renderDrawing to report. It goes before its X server does.
class RenderingToolkit {
  public:
    RenderingToolkit() noexcept;
    RenderingToolkit(const RenderingToolkit&) = delete;
    RenderingToolkit& operator=(const RenderingToolkit&) = delete;
    ~RenderingToolkit();

  private:
    std::shared_ptr<tk::App> app_;
};

struct RenderedDrawing {
    Pixels area;  // the drawing's area, its width x height, as the canvas shows it
    // For each pixel of the area, row by row: whether the data does not say what it shows.
    // Images carry only a checksum of their pixels: each is drawn in their place twice, in two
    // colours, and the pixels that differ between the two (the image's, and the shading of what
    // lies on its edges) are unknown; what is drawn over an image is known. A push button (a
    // window above every item, its look following the pointer) is unknown in its box.
    std::vector<bool> unknown;
};

// Draws `drawing` on a window of its size on the X server that DISPLAY names, reads the pixels
// back and closes the window. std::runtime_error when the toolkit refuses a value of the data
// (a colour, a font, an anchor) or the window cannot be read.
RenderedDrawing renderDrawing(const Drawing& drawing);

}  // namespace zib::grade
