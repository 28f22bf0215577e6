#pragma once

#include <cstddef>
#include <functional>

// Work for a class spread over a number of jobs at once, as `--jobs` says.
namespace zib::grade {

// Runs task(0) ... task(count - 1), at most `jobs` at a time, each on a thread of its own,
// and returns when all have ended. The first exception a task throws is thrown again here,
// after the others have ended.
void inParallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& task);

// The processor cores this process may use.
unsigned availableCores();

}  // namespace zib::grade
