#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "blokwerk/logeintrag.hpp"
#include "logquelle.hpp"

namespace blokwerk::bestenliste {

// A game of the log with what the scoreboard showed at its end.
struct Spiel {
    std::size_t nr = 0;  // its place in its file, from 1: the order the games were played in
    Logeintrag eintrag;
    std::int64_t punkte = 0;
    std::int64_t stufe = 0;
    // The file it was read from, which outlives the list. A pointer, not a copy of the name: a
    // list may hold a hundred thousand games, and every byte of a game is moved in sorting.
    const Logquelle* quelle = nullptr;

    friend bool operator==(const Spiel&, const Spiel&) = default;
};

// Appends the games of one file, in its order. The caller reserves room for all files at once.
void spieleAnfuegen(std::vector<Spiel>& spiele, const Logquelle& quelle);

// Best score first; of two games with the same score the earlier one in the list first.
std::vector<Spiel> besteZuerst(std::vector<Spiel> spiele);

}  // namespace blokwerk::bestenliste
