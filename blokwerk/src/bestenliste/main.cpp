#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "programm.hpp"

// The score list: reads a log the game wrote and prints its games. See --help.
int main(int argc, char** argv) {
    const std::vector<std::string> argumente(argv + 1, argv + argc);
    const int status = blokwerk::bestenliste::bestenliste(argumente, std::cout, std::cerr);
    // A full disk or a closed pipe must not pass for a complete list.
    std::cout.flush();
    if (!std::cout) {
        std::fprintf(stderr, "%s: die Ausgabe konnte nicht geschrieben werden.\n",
                     blokwerk::bestenliste::PROGRAMMNAME);
        return blokwerk::bestenliste::FEHLER;
    }
    return status;
}
