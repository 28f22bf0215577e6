#pragma once

#include "program.hpp"

namespace zib::fuzz {

// With ZIB_FUZZ_TRACE set in the environment, a replayed input shows its program on standard
// error as it runs: what a finding was made of.
bool tracing();
void trace(const PoolRecipe& pool);
void trace(const char* kind, const Op& op, int depth);

}  // namespace zib::fuzz
