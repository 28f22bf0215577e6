#pragma once

#include <stdexcept>

namespace zib::grade {

// A command line the grader cannot follow: the message says what is wrong with it.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace zib::grade
