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
    // The drawing's area as the window showed it, once the data's size fits the window's: the
    // window's picture.
    std::optional<Pixels> shown;
};

// Checks the drawing data in `drawingFile` against `window`, the pixels of the window the
// program showed (nothing: it showed none, for the reason `noWindow`). The data is drawn on the
// X server that DISPLAY names.
WindowVerdict checkAgainstWindow(const std::string& drawingFile,
                                 const std::optional<Pixels>& window, const std::string& noWindow);

}  // namespace zib::grade
