#pragma once

#include <ctime>

namespace blokwerk::detail {

// Breaks `sekunden` down into the local time, with the system's own thread-safe call (they are
// named and ordered differently on each system, one source each); false when it cannot.
bool ortszeit(std::time_t sekunden, std::tm& zeit);

}  // namespace blokwerk::detail
