#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "blokwerk/logeintrag.hpp"

namespace blokwerk::bestenliste {

struct Logquelle {
    std::filesystem::path datei;
    // The file's name without its directory, in UTF-8 like every text of the program: how the
    // lists name the file a game comes from.
    std::string name;
    std::vector<Logeintrag> eintraege;
    // Where the damage begins, if there is any: only the complete games in front of it are read.
    std::optional<std::size_t> schaden;
    // A log the game kept beside the one asked for, rather than that one itself.
    bool aufbewahrt = false;
};

// Why a file gives no games: one German sentence, without the file's name.
struct Lesefehler {
    std::string grund;
};

// The games of a log, read only, by the game's own reader. A file that is not exactly a log is a
// Lesefehler that says where reading stopped, unless its only damage lies behind its last
// complete game (the final "." missing, another byte, or followed by more bytes): all the games
// it holds are then complete, and they are read, with `schaden` set.
std::variant<Logquelle, Lesefehler> logLesen(const std::filesystem::path& datei);

// The complete games in front of the first damage of a damaged log, with the damage's offset.
// Only missing, unreadable or oversized files are a Lesefehler.
std::variant<Logquelle, Lesefehler> logRetten(const std::filesystem::path& datei);

// The logs the game kept beside `datei` because it could not read them any more
// ("<datei>.defekt", "<datei>.defekt.2", ...), in the order of their numbers, each with the
// complete games in front of its damage. What gives no game is left out without a word: the
// game has named each kept file when it kept it. A name of a file already read (the log's own,
// or an earlier kept name: a game ended between keeping a log and writing the new one leaves
// one file under two names) is passed over, so that no game is listed twice. All kept logs
// together are read up to Logdatei::HOECHSTGROESSE bytes, as much as one log may hold; a kept
// log that would go beyond is not read and is named in `zuGross`.
struct Aufbewahrte {
    std::vector<Logquelle> quellen;
    std::vector<std::filesystem::path> zuGross;
};
Aufbewahrte aufbewahrteLesen(const std::filesystem::path& datei);

// "1 vollständiges Spiel", "2 vollständige Spiele".
std::string vollstaendigeSpiele(std::size_t anzahl);

}  // namespace blokwerk::bestenliste
