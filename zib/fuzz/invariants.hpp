#pragma once

#include <set>
#include <string>
#include <vector>

#include "zib/agent.hpp"
#include "zib/pool.hpp"

namespace zib::fuzz {

// What must hold between two operations of a program; each violated one is a finding.
//
//   1. Every agent in the pool's registry belongs to that pool, and its shape item exists on
//      the canvas exactly while the agent is shown (an agent with animation off is drawn
//      without its shape).
//   2. An exited agent owns no item: no shape, and none of the lines, figures, texts or
//      buttons it drew is left on the canvas.
//   3. The agents' shapes lie above all other items in `find all` order (the traces, the
//      background image, what the program made through canvas()). What the program restacked
//      through canvas() is repaired at the pool's next refresh, so the check asks for that
//      refresh first. Among themselves the shapes come into registry order at that refresh
//      too, so their own order is not checked.
//   4. No top-level window exists but those the module made for live pools: no dialog left
//      open after its operation returned, no window of a refused operation.
//   5. The marker command was never run: no text of the program was evaluated as a script.
//
// `handles` are all handles the program made, exited ones included.
void checkPool(Pool& pool, const std::vector<Zib>& handles, bool restackedThroughCanvas);
void checkToplevels(tk::App& app, const std::set<std::string>& allowed, const char* after);
void checkMarker(const char* after);

// Set by the marker command; stays set.
void noteMarkerRan();

}  // namespace zib::fuzz
