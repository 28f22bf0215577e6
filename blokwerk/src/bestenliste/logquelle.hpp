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
    std::vector<Logeintrag> eintraege;
    // Only when rescuing: where the damage begins, if there is any.
    std::optional<std::size_t> schaden;
};

// Why a file gives no games: one German sentence, without the file's name.
struct Lesefehler {
    std::string grund;
};

// The games of a log, read only, by the game's own reader: a file that is not exactly a log is
// a Lesefehler that says where reading stopped.
std::variant<Logquelle, Lesefehler> logLesen(const std::filesystem::path& datei);

// The complete games in front of the first damage of a damaged log, with the damage's offset.
// Only missing, unreadable or oversized files are a Lesefehler.
std::variant<Logquelle, Lesefehler> logRetten(const std::filesystem::path& datei);

// "1 vollständiges Spiel", "2 vollständige Spiele".
std::string vollstaendigeSpiele(std::size_t anzahl);

}  // namespace blokwerk::bestenliste
