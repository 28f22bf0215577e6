#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "blokwerk/schreibnaht.hpp"

namespace blokwerk {

// Raw file access for the game log. Knows nothing of the log's layout.
class Logdatei {
  public:
    // The whole file as raw bytes, or nothing when it is missing or cannot be read.
    static std::optional<std::string> laden(const std::filesystem::path& datei);

    // Replaces the file with the given bytes. The new bytes go to a temporary file in the same
    // directory, reach the disk, and only then take the file's name, so that an interruption at
    // any point leaves either the old file or the new one. Where no temporary file can be made
    // (a directory without write access for example) the file is rewritten in place, which does
    // not have that guarantee. Returns false when the new bytes are not in the file; in the
    // temporary-file path the old file is then unchanged.
    static bool ersetzen(const std::filesystem::path& datei, std::string_view inhalt,
                         const Schreibnaht* naht = nullptr);
};

}  // namespace blokwerk
