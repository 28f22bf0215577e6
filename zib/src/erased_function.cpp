#include "zib/detail/erased_function.hpp"

#include <functional>

namespace zib::detail {

void throwEmptyFunctionCall() { throw std::bad_function_call(); }

}  // namespace zib::detail
