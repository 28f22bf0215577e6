#pragma once

#include <functional>
#include <iosfwd>

#include "zib/pool.hpp"

namespace zib::demo {

// The three banner lines: an empty line, the version and the date.
void printBanner(std::ostream& out);

// Draws the demonstration into `pool`: an animated agent walking a spiral of fifteen filled
// squares, a wide circle and a slow turn. `random` gives fractions in [0, 1) for the colours.
void demonstrate(Pool& pool, const std::function<double()>& random);

}  // namespace zib::demo
