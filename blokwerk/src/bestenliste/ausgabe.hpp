#pragma once

#include <string>
#include <vector>

#include "spiele.hpp"

namespace blokwerk::bestenliste {

// What the first column of a table counts.
enum class ErsteSpalte {
    rang,  // the place in the list as shown, from 1
    nr     // the game's place in the log
};

// A heading and one line per game, in columns aligned for a fixed-width font; a last column
// names the file of each game when any of them comes from a kept damaged log.
std::string tabelle(const std::vector<Spiel>& spiele, ErsteSpalte erste);

// One JSON array with an object per game: its place in its file, the recorded fields under their
// names in the log, score and level, and for a game of a kept damaged log the file's name.
std::string json(const std::vector<Spiel>& spiele);

}  // namespace blokwerk::bestenliste
