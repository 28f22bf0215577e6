#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "blokwerk/logeintrag.hpp"

namespace blokwerk::bestenliste {

// A game of the log with what the scoreboard showed at its end.
struct Spiel {
    std::size_t nr = 0;  // its place in the log, from 1: the order the games were played in
    Logeintrag eintrag;
    std::int64_t punkte = 0;
    std::int64_t stufe = 0;

    friend bool operator==(const Spiel&, const Spiel&) = default;
};

// The records as games, in the order of the log.
std::vector<Spiel> alsSpiele(const std::vector<Logeintrag>& eintraege);

// Best score first; of two games with the same score the earlier one first.
std::vector<Spiel> besteZuerst(std::vector<Spiel> spiele);

}  // namespace blokwerk::bestenliste
