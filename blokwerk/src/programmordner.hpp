#pragma once

#include <filesystem>

namespace blokwerk {

// The folder that holds the running program's file, wherever it was started from; empty when
// the system does not say. One source per system.
std::filesystem::path programmordner();

}  // namespace blokwerk
