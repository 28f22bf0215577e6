#pragma once

#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

namespace zib::bench {

// Fills the pool's canvas with `count` short round-capped lines of width 2, made by plain Tcl
// (a canvas full of traces, as a long-running drawing leaves it).
void fillWithLines(Pool& pool, int count);

}  // namespace zib::bench
