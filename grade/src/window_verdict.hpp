#pragma once

#include <optional>
#include <string>

#include "window_pixels.hpp"

// The verdict on a run rests on what the window showed: the drawing data the program left is
// believed only when it draws the pixels the grader read from the window itself.
namespace zib::grade {

struct WindowVerdict {
    bool matches = false;
    std::string why;  // when it does not: what the grader found, for a person
};

// Checks the drawing data in `drawingFile` against `window`, the pixels of the window the
// program showed (nothing: it showed none, for the reason `noWindow`). The data is drawn on the
// X server that DISPLAY names. When the data fits the window's size, the window's picture (the
// drawing's area) is written to `pictureFile`.
WindowVerdict checkAgainstWindow(const std::string& drawingFile,
                                 const std::optional<Pixels>& window, const std::string& noWindow,
                                 const std::string& pictureFile);

}  // namespace zib::grade
