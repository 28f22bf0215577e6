#pragma once

#include <initializer_list>

#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/obj.hpp"

// Input for tests, delivered through Tk's own event path as a person's keyboard and mouse
// would deliver it: bindings, focus and `%` substitution all take part.
namespace zib::testing {

// Gives the pool's canvas the keyboard focus, so that key events reach its bindings.
void focusCanvas(Pool& pool);

// Generates one event on the pool's canvas and lets the event loop handle it:
//   sendEvent(pool, {"<Button-1>", "-x", 210, "-y", 140});
void sendEvent(Pool& pool, std::initializer_list<tk::Word> eventAndOptions);

// The same event put at the end of Tk's event queue: it is handled once an event loop or an
// `update` runs.
void queueEvent(Pool& pool, std::initializer_list<tk::Word> eventAndOptions);

}  // namespace zib::testing
