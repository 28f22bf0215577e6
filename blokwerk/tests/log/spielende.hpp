#pragma once

// The log step at a game's end, on a log in a scratch directory: shared by the log step's tests
// on every system and those about POSIX file kinds.

#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>

#include "beispiellogs.hpp"
#include "blokwerk/spiellog.hpp"

namespace blokwerk::testlogs {

class Spielende : public ImTempVerzeichnis {
  protected:
    // One game end with the given counters and time; returns what the step printed.
    std::string spielEndet(int anz_zeilenfall, int anz_zeilenweg, const std::tm& jetzt) {
        return spielEndetMit(log, anz_zeilenfall, anz_zeilenweg, jetzt);
    }
    static std::string spielEndetMit(const std::filesystem::path& datei, int anz_zeilenfall,
                                     int anz_zeilenweg, const std::tm& jetzt) {
        std::ostringstream ausgabe;
        Spiellog::eintragen(anz_zeilenfall, anz_zeilenweg, jetzt, Logumgebung{datei, &ausgabe});
        return ausgabe.str();
    }
};

}  // namespace blokwerk::testlogs
