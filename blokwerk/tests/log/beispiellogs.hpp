#pragma once

// Logs and records shared by the log tests: the two example logs of the game's documentation,
// a third game to append to them, and a scratch directory per test.

#include <gtest/gtest.h>
#include <stdlib.h>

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

// Wednesday, 29 October 2008, 14:05:07, no daylight saving; 12 rows dropped, 3 cleared.
inline std::tm ersteZeit() {
    std::tm zeit{};
    zeit.tm_year = 108;
    zeit.tm_mon = 9;
    zeit.tm_mday = 29;
    zeit.tm_hour = 14;
    zeit.tm_min = 5;
    zeit.tm_sec = 7;
    zeit.tm_wday = 3;
    zeit.tm_yday = 302;
    zeit.tm_isdst = 0;
    return zeit;
}

// Sunday, 2 November 2008, 09:30:59, no daylight saving; both counters 0.
inline std::tm zweiteZeit() {
    std::tm zeit{};
    zeit.tm_year = 108;
    zeit.tm_mon = 10;
    zeit.tm_mday = 2;
    zeit.tm_hour = 9;
    zeit.tm_min = 30;
    zeit.tm_sec = 59;
    zeit.tm_wday = 0;
    zeit.tm_yday = 306;
    zeit.tm_isdst = 0;
    return zeit;
}

// Monday, 5 January 2009, 23:59:60 (a leap second), daylight saving unknown; 1000 rows dropped,
// 25 cleared.
inline std::tm dritteZeit() {
    std::tm zeit{};
    zeit.tm_year = 109;
    zeit.tm_mon = 0;
    zeit.tm_mday = 5;
    zeit.tm_hour = 23;
    zeit.tm_min = 59;
    zeit.tm_sec = 60;
    zeit.tm_wday = 1;
    zeit.tm_yday = 4;
    zeit.tm_isdst = -1;
    return zeit;
}

inline const Logeintrag ERSTER{{2008, 10, 29, 14, 5, 7, 2, 303, 0}, 12, 3};
inline const Logeintrag ZWEITER{{2008, 11, 2, 9, 30, 59, 6, 307, 0}, 0, 0};
inline const Logeintrag DRITTER{{2009, 1, 5, 23, 59, 60, 0, 5, -1}, 1000, 25};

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
        std::string muster =
            (std::filesystem::temp_directory_path() / "blokwerk_log_XXXXXX").string();
        ASSERT_NE(::mkdtemp(muster.data()), nullptr);
        verzeichnis = muster;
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
