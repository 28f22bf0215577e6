#pragma once

// Logs and records shared by the log tests: the two example logs of the game's documentation,
// a third game to append to them, the step's two output lines, and a scratch directory per test.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "blokwerk/logeintrag.hpp"
#include "blokwerk/spiellog.hpp"
#include "test_platform.hpp"

namespace blokwerk {

// Readable failure messages: a record as the line its values would be in a table.
inline void PrintTo(const Endzeit& z, std::ostream* os) {
    *os << z.jahr << '-' << z.monat << '-' << z.tag << ' ' << z.stunde << ':' << z.minute << ':'
        << z.sekunde << " wt" << z.wochentag << " jt" << z.jahrestag << " so" << z.sommerzeit;
}

inline void PrintTo(const Logeintrag& e, std::ostream* os) {
    PrintTo(e.endzeit, os);
    *os << " fall " << e.anz_zeilenfall << " weg " << e.anz_zeilenweg;
}

}  // namespace blokwerk

namespace blokwerk::testlogs {

inline std::string zeilen(std::initializer_list<std::string_view> teile) {
    std::string bytes;
    for (std::string_view teil : teile) {
        if (!bytes.empty()) {
            bytes += '\n';
        }
        bytes += teil;
    }
    return bytes;
}

// A broken-down time as the C library gives it: years from 1900, months from 0, Sunday = 0.
inline std::tm zeit(int jahr, int monat, int tag, int stunde, int minute, int sekunde,
                    int wochentag, int jahrestag, int sommerzeit) {
    std::tm t{};
    t.tm_year = jahr;
    t.tm_mon = monat;
    t.tm_mday = tag;
    t.tm_hour = stunde;
    t.tm_min = minute;
    t.tm_sec = sekunde;
    t.tm_wday = wochentag;
    t.tm_yday = jahrestag;
    t.tm_isdst = sommerzeit;
    return t;
}

// Wednesday, 29 October 2008, 14:05:07, no daylight saving; 12 rows dropped, 3 cleared.
inline std::tm ersteZeit() { return zeit(108, 9, 29, 14, 5, 7, 3, 302, 0); }

// Sunday, 2 November 2008, 09:30:59, no daylight saving; both counters 0.
inline std::tm zweiteZeit() { return zeit(108, 10, 2, 9, 30, 59, 0, 306, 0); }

// Monday, 5 January 2009, 23:59:60 (a leap second), daylight saving unknown; 1000 rows dropped,
// 25 cleared.
inline std::tm dritteZeit() { return zeit(109, 0, 5, 23, 59, 60, 1, 4, -1); }

inline const Logeintrag ERSTER{{2008, 10, 29, 14, 5, 7, 2, 303, 0}, 12, 3};
inline const Logeintrag ZWEITER{{2008, 11, 2, 9, 30, 59, 6, 307, 0}, 0, 0};
inline const Logeintrag DRITTER{{2009, 1, 5, 23, 59, 60, 0, 5, -1}, 1000, 25};

// The two lines the log step prints, as they appear on standard output.
inline const std::string NEU = std::string(Spiellog::MELDUNG_NEU) + "\n";
inline const std::string SCHREIBFEHLER = std::string(Spiellog::MELDUNG_SCHREIBFEHLER) + "\n";

// The line that names where an unreadable log was kept.
inline std::string aufbewahrt(const std::string& name) {
    return "Die alte Logdatei wurde als " + name + " aufbewahrt.\n";
}

inline const std::string LEER = "(lp0\n.";

inline const std::string EIN_EINTRAG = zeilen(
    {"(lp0", "(ctime", "struct_time", "p1",   "((I2008", "I10", "I29", "I14", "I5",  "I7", "I2",
     "I303", "I0",     "tp2",         "(dp3", "tp4",     "Rp5", "I12", "I3",  "tp6", "a."});

inline const std::string ZWEI_EINTRAEGE = zeilen(
    {"(lp0", "(ctime",  "struct_time", "p1",   "((I2008", "I10", "I29",  "I14", "I5",   "I7",
     "I2",   "I303",    "I0",          "tp2",  "(dp3",    "tp4", "Rp5",  "I12", "I3",   "tp6",
     "a(g1", "((I2008", "I11",         "I2",   "I9",      "I30", "I59",  "I6",  "I307", "I0",
     "tp7",  "(dp8",    "tp9",         "Rp10", "I0",      "I0",  "tp11", "a."});

// The bytes that the third game adds after the two-record log, in place of its final ".".
inline const std::string DRITTER_ANHANG =
    zeilen({"(g1", "((I2009", "I1", "I5", "I23", "I59", "I60", "I0", "I5", "I-1", "tp12", "(dp13",
            "tp14", "Rp15", "I1000", "I25", "tp16", "a."});

inline const std::string DREI_EINTRAEGE =
    ZWEI_EINTRAEGE.substr(0, ZWEI_EINTRAEGE.size() - 1) + DRITTER_ANHANG;

// The records of the three-record log that are complete within its first `schnitt` bytes: a
// record is complete with its "a", the final "." belongs to none.
inline std::vector<Logeintrag> vollstaendigVor(std::size_t schnitt) {
    const std::size_t enden[] = {EIN_EINTRAG.size() - 1, ZWEI_EINTRAEGE.size() - 1,
                                 DREI_EINTRAEGE.size() - 1};
    const Logeintrag eintraege[] = {ERSTER, ZWEITER, DRITTER};
    std::vector<Logeintrag> vollstaendig;
    for (std::size_t k = 0; k < 3 && enden[k] <= schnitt; ++k) {
        vollstaendig.push_back(eintraege[k]);
    }
    return vollstaendig;
}

inline std::string dateiInhalt(const std::filesystem::path& datei) {
    std::ifstream strom(datei, std::ios::binary);
    return {std::istreambuf_iterator<char>(strom), std::istreambuf_iterator<char>()};
}

inline void dateiSchreiben(const std::filesystem::path& datei, std::string_view bytes) {
    std::ofstream strom(datei, std::ios::binary | std::ios::trunc);
    strom.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(strom.flush()) << datei;
}

// A fresh directory for each test, removed afterwards.
class ImTempVerzeichnis : public ::testing::Test {
  protected:
    void SetUp() override {
        verzeichnis = zib::testing::makeTempDir("blokwerk_log_");
        log = verzeichnis / "blokwerk.log";
    }
    void TearDown() override {
        std::error_code fehler;
        std::filesystem::remove_all(verzeichnis, fehler);
    }

    // Everything in the directory but the log itself, such as leftover temporary files.
    std::vector<std::string> andereDateien() const {
        std::vector<std::string> namen;
        for (const auto& eintrag : std::filesystem::directory_iterator(verzeichnis)) {
            if (eintrag.path() != log) {
                namen.push_back(eintrag.path().filename().string());
            }
        }
        return namen;
    }

    std::filesystem::path verzeichnis;
    std::filesystem::path log;
};

}  // namespace blokwerk::testlogs
