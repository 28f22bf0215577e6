#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace blokwerk::bestenliste {

// What the program was asked to list.
enum class Auswahl {
    beste,   // the best `anzahl` games
    alle,    // every game, in the order of the log
    pruefe,  // the games that reached `mindestpunkte`
    retten   // the complete games in front of the damage of a damaged log
};

struct Aufruf {
    std::filesystem::path datei = "blokwerk.log";
    Auswahl auswahl = Auswahl::beste;
    std::size_t anzahl = 10;
    std::int64_t mindestpunkte = 0;
    // Also the games of the damaged logs the game kept beside the file.
    bool aufbewahrte = true;
    bool json = false;
    bool hilfe = false;
    bool version = false;
};

// A command line that cannot be followed: the one line that says why.
struct Aufruffehler {
    std::string grund;
};

// Reads the arguments (without the program name). Options may stand before or after the file;
// "--" ends the options.
std::variant<Aufruf, Aufruffehler> aufrufLesen(const std::vector<std::string>& argumente);

// The text of --help, which also follows a wrong command line.
std::string gebrauch();

}  // namespace blokwerk::bestenliste
