#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry.hpp"

// Where circles run, to find those whose ring passes near a place without looking at every one:
// each circle is listed in the cells its ring (the band within its half width of the circle)
// crosses, in a grid of cells a few times that width, so that a circle costs a few dozen cells
// whatever its radius, and a place inside a big circle meets none of it. Grids of cells of
// powers of two, one for each size of ring in use; a place is looked for in each.
namespace zib::grade {

class RingGrid {
  public:
    // Circles are numbered by the caller; `halfWidth` is how far off the circle a place still
    // counts as on it (more than 0).
    void add(std::size_t id, Point centre, double radius, double halfWidth);
    // Made ready for near() once every circle is added.
    void finish();
    // Into `found` (emptied first): the circles whose ring may pass through `place`: all that
    // do, perhaps some more, each once, in no particular order.
    void near(Point place, std::vector<std::size_t>& found) const;

  private:
    using Key = std::uint64_t;
    static Key key(int level, std::int64_t x, std::int64_t y);

    std::vector<std::pair<Key, std::size_t>> cells_;  // sorted by key once finished
    // Where each key's circles start in cells_, by a table of open addressing: slot + 1, or 0.
    std::vector<std::size_t> slots_;
    std::vector<int> levels_;              // the sizes of cells in use, as powers of two
    std::vector<std::size_t> everywhere_;  // rings too large for any grid
};

}  // namespace zib::grade
