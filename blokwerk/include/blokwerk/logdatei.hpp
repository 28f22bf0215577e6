#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "blokwerk/schreibnaht.hpp"

namespace blokwerk {

// Raw file access for the game log. Knows nothing of the log's layout.
class Logdatei {
  public:
    // The most that is read of a log. A game adds about 80 bytes, so this is far more than any
    // real log; a larger file, or one without end, is not a log of this game.
    static constexpr std::size_t HOECHSTGROESSE = std::size_t{64} << 20;

    // The whole file as raw bytes, or nothing when it is missing, cannot be read, is no regular
    // file (a FIFO is never waited on) or holds more than HOECHSTGROESSE bytes.
    static std::optional<std::string> laden(const std::filesystem::path& datei);

    // Replaces the file with the given bytes. The new bytes go to a temporary file in the same
    // directory, reach the disk, and only then take the file's name, so that an interruption at
    // any point leaves either the old file or the new one. Where no temporary file can be made
    // (a directory without write access for example) a regular file is rewritten in place, which
    // survives no crash; a full disk or another failed step there puts the old bytes back.
    // Returns false when the new bytes may not be in the file; the old file is then
    // unchanged, unless closing a file rewritten in place was what failed.
    static bool ersetzen(const std::filesystem::path& datei, std::string_view inhalt,
                         const Schreibnaht* naht = nullptr);

    // The name of the `nummer`-th kept log beside `datei`, from 1: "<datei>.defekt",
    // "<datei>.defekt.2", "<datei>.defekt.3", ... The game takes the first free one; the score
    // list reads them all.
    static std::filesystem::path aufbewahrungsname(const std::filesystem::path& datei, int nummer);

    // Beyond this many kept logs something else is wrong: the game then keeps no more and leaves
    // the log alone.
    static constexpr int HOECHSTE_AUFBEWAHRNUMMER = 1000;

    struct Ersatz {
        bool geschrieben = false;
        // Where the old file is kept, once it has been kept.
        std::optional<std::filesystem::path> aufbewahrt;
    };

    // `ersetzen` for a file that holds no log any more. A regular file under the name is kept
    // first, byte for byte, under the first free name of "<datei>.defekt", "<datei>.defekt.2",
    // "<datei>.defekt.3", ... beside it (never replacing a file, never rewriting it in place);
    // only then does the new file take the name. A file that cannot be kept stays as it is and
    // nothing is written. What is no regular file (a FIFO, a device, a directory, a link) is not
    // kept and not followed: it is replaced as by `ersetzen`.
    static Ersatz ersetzenUndAufbewahren(const std::filesystem::path& datei,
                                         std::string_view inhalt,
                                         const Schreibnaht* naht = nullptr);
};

}  // namespace blokwerk
