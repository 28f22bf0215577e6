#include "ortszeit.hpp"

namespace blokwerk::detail {

bool ortszeit(std::time_t sekunden, std::tm& zeit) { return localtime_s(&zeit, &sekunden) == 0; }

}  // namespace blokwerk::detail
