#pragma once

#include <optional>
#include <string>

#include "window_pixels.hpp"

// Pictures the grader writes itself, from pixels it read itself.
namespace zib::grade {

// Writes `pixels` as a PNG file (eight-bit RGB) under `path`, whole or not at all: through a
// fresh file of the grader's own beside it, never through a link planted there. Gives the
// system's reason when it fails.
std::optional<std::string> writePng(const std::string& path, const Pixels& pixels);

}  // namespace zib::grade
