#pragma once

#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "blokwerk/logeintrag.hpp"
#include "blokwerk/schreibnaht.hpp"

namespace blokwerk {

// Everything the log step takes from outside the game, gathered so that tests can replace it.
struct Logumgebung {
    std::filesystem::path datei = "blokwerk.log";
    std::ostream* ausgabe = &std::cout;
    const Schreibnaht* naht = nullptr;
};

// The game log "blokwerk.log": every finished game, oldest first, so that a claimed high score
// can be checked later. The game only ever appends to it.
class Spiellog {
  public:
    static constexpr const char* DATEINAME = "blokwerk.log";
    static constexpr const char* MELDUNG_NEU = "Neue Logdatei angelegt.";
    static constexpr const char* MELDUNG_SCHREIBFEHLER = "Logdatei konnte nicht angelegt werden.";

    // The line that names where an unreadable log has been kept (the file name beside the log).
    static std::string meldungAufbewahrt(const std::filesystem::path& aufbewahrt);

    // The log step at the end of a game: appends a record with the local time now and the two
    // counters to "blokwerk.log" in the working directory. File problems are reported as a line
    // on standard output; the step never throws for them and always returns.
    static void eintragen(int anz_zeilenfall, int anz_zeilenweg);

    // The same step with the time and the surroundings given by the caller. An unreadable log
    // that is a regular file is not thrown away: it is kept beside the new one (see
    // Logdatei::ersetzenUndAufbewahren), and the new log is written only once it is kept.
    static void eintragen(int anz_zeilenfall, int anz_zeilenweg, const std::tm& jetzt,
                          const Logumgebung& umgebung);

    // The records of a log file, or nothing when it is missing, unreadable or not a log.
    static std::optional<std::vector<Logeintrag>> lesen(const std::filesystem::path& datei);

    // Writes the whole list; false when the file could not be written.
    static bool schreiben(const std::filesystem::path& datei, const std::vector<Logeintrag>& liste,
                          const Schreibnaht* naht = nullptr);

  private:
    // The local calendar time now, as the C library breaks it down.
    static std::tm ortszeitJetzt();
};

}  // namespace blokwerk
