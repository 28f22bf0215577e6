#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "comparison.hpp"

// What a learner reads of a comparison: its differences grouped by the figure they belong to
// (strokes, fills and circles that touch one another or lie on strokes of either drawing that
// touch; each text, picture or button on its own), the figures in the order of their first
// difference, and few enough lines to act on.
namespace zib::grade {

struct MessageLimits {
    // Lines of differences per drawing compared, those that count the rest included.
    static constexpr std::size_t lines = 10;
    // Differences named one by one per figure; more are counted in one line ("and 180 more
    // short lines along the circle").
    static constexpr std::size_t perFigure = 4;
};

struct MessageLines {
    std::vector<std::string> lines;
    std::size_t counted = 0;  // differences counted in a line of their own rather than named
};

// At most MessageLimits::lines lines: a figure's first differences by their messages, the rest
// of a figure counted in one line, and once the lines are used up, the remaining figures' in a
// last one ("and 12 more differences elsewhere: the picture shows them all").
MessageLines messageLines(const Comparison& comparison, const Drawing& reference,
                          const Drawing& pupil, double tolerance);

}  // namespace zib::grade
