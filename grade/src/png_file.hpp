#pragma once

#include <optional>
#include <string>

#include "window_pixels.hpp"

// Pictures the grader writes itself, from pixels it read itself.
namespace zib::grade {

// Writes `pixels` as a PNG file (eight-bit RGB) under `path`, whole or not at all, as the grader
// writes every file for the teacher (writeFileWhole). Gives the reason when it fails.
std::optional<std::string> writePng(const std::string& path, const Pixels& pixels);

}  // namespace zib::grade
