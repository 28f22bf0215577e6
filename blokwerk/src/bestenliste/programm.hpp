#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace blokwerk::bestenliste {

constexpr const char* PROGRAMMNAME = "blokwerk-bestenliste";

// Exit statuses, as --help names them.
constexpr int GELUNGEN = 0;
constexpr int NICHT_ERREICHT = 1;  // --pruefe: no game reached the score
constexpr int FEHLER = 2;          // a wrong command line, or a file that gives no games

// The whole program: reads the log named by the arguments (without the program name), writes
// the list to `aus` and problems to `fehler`, and gives the exit status. Never writes a file.
int bestenliste(const std::vector<std::string>& argumente, std::ostream& aus, std::ostream& fehler);

}  // namespace blokwerk::bestenliste
