#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace blokwerk::bestenliste {

// Which file a name stands for: the same for two names of one file (hard links, or a name that
// links to the other), so that such a file is read once. One source per operating system.
struct Dateikennung {
    std::uint64_t datentraeger = 0;
    std::uint64_t nummer = 0;

    friend auto operator<=>(const Dateikennung&, const Dateikennung&) = default;
};

// The file that `datei` names, as the reader would open it; nothing when there is none or the
// system cannot tell.
std::optional<Dateikennung> dateikennung(const std::filesystem::path& datei);

}  // namespace blokwerk::bestenliste
