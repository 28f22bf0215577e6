#include "zib/constants.hpp"

#include "platform.hpp"

namespace zib {

const bool OS_LINUX = platform::systemName() == "Linux";
const bool OS_WINDOWS = platform::systemName() == "Windows";

}  // namespace zib
