#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zib::platform {

// Puts `bytes` under the file name `path` whole or not at all: they go to a fresh file in the
// same folder, which then takes the name in one step, so a reader never meets half a file and a
// failure leaves any earlier file of that name as it was. Gives the system's reason when it
// fails, and leaves nothing behind then.
std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes);

}  // namespace zib::platform
