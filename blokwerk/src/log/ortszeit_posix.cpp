#include "ortszeit.hpp"

namespace blokwerk::detail {

bool ortszeit(std::time_t sekunden, std::tm& zeit) {
    return localtime_r(&sekunden, &zeit) != nullptr;
}

}  // namespace blokwerk::detail
