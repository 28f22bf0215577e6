/*
 * Runs the log step as it happens at a game's end and checks three things: the text it prints, the
 * exact bytes of the log afterwards, and which other files lie beside it. Each test first puts the
 * scratch directory into a starting state, then calls the step through the fixture and compares
 * with the shared example logs. The last test instead goes through the short entry that takes only
 * the two counters, so it has to deal with the real clock and the process's working directory.
 */
#include "blokwerk/spiellog.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "beispiellogs.hpp"
#include "blokwerk/logformat.hpp"
#include "spielende.hpp"
#include "test_platform.hpp"

namespace blokwerk {
namespace {

using namespace testlogs;

TEST_F(Spielende, ErstesSpielLegtNeueLogdateiAn) {
    EXPECT_EQ(spielEndet(12, 3, ersteZeit()), NEU);
    EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
    EXPECT_TRUE(andereDateien().empty());
}

TEST_F(Spielende, WeitereSpieleHaengenOhneMeldungAn) {
    dateiSchreiben(log, EIN_EINTRAG);
    EXPECT_EQ(spielEndet(0, 0, zweiteZeit()), "");
    EXPECT_EQ(dateiInhalt(log), ZWEI_EINTRAEGE);

    // This call reads what the previous one wrote, so the step must be able to continue its own
    // output.
    EXPECT_EQ(spielEndet(1000, 25, dritteZeit()), "");
    const std::string drei = dateiInhalt(log);
    // The last byte is the "." that ends the list, so appending replaces it. Of the 165 bytes for
    // two records the first 164 must stay as they are, and the remaining 78 of the new 242 are the
    // third record with a new ".".
    EXPECT_EQ(drei.substr(0, ZWEI_EINTRAEGE.size() - 1),
              ZWEI_EINTRAEGE.substr(0, ZWEI_EINTRAEGE.size() - 1));
    EXPECT_EQ(drei.substr(ZWEI_EINTRAEGE.size() - 1), DRITTER_ANHANG);
    EXPECT_EQ(Spiellog::lesen(log), (std::vector<Logeintrag>{ERSTER, ZWEITER, DRITTER}));
    EXPECT_TRUE(andereDateien().empty());
}

// A list without records is a valid log of six bytes, so no new log is announced. A file of zero
// bytes is different: it counts as unreadable.
TEST_F(Spielende, LeeresLogWirdOhneMeldungGelesen) {
    dateiSchreiben(log, LEER);
    EXPECT_EQ(spielEndet(12, 3, ersteZeit()), "");
    EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
}

// The file's identity on its file system: a kept log is the same file under another name, not a
// copy of it.
std::pair<std::uint64_t, std::uint64_t> dateinummer(const std::filesystem::path& datei) {
    const auto identitaet = zib::testing::fileIdentity(datei.string());
    EXPECT_TRUE(identitaet) << datei;
    // A failed expectation does not leave the function, so an empty result still needs a value to
    // return.
    return identitaet.value_or(std::pair<std::uint64_t, std::uint64_t>{});
}

// An unreadable log gives way to a new one, but its bytes are kept beside it, whatever the damage.
TEST_F(Spielende, UnlesbaresLogWirdAufbewahrtUndNeuAngelegt) {
    std::string ein_byte_anders = ZWEI_EINTRAEGE;
    ein_byte_anders[ein_byte_anders.find("I307")] = 'J';
    std::string falsche_referenz = ZWEI_EINTRAEGE;
    // The number is well formed but breaks the running sequence, in which 10 is due here.
    falsche_referenz.replace(falsche_referenz.find("Rp10"), 4, "Rp11");
    std::string umgeschrieben = ZWEI_EINTRAEGE;
    umgeschrieben.replace(umgeschrieben.find("I307"), 4, "I 307");
    const std::pair<const char*, std::string> kaputt[] = {
        {"ein Byte anders", ein_byte_anders},
        {"letztes Byte fehlt", ZWEI_EINTRAEGE.substr(0, ZWEI_EINTRAEGE.size() - 1)},
        {"Bytes nach dem Ende", ZWEI_EINTRAEGE + "\n"},
        {"falsche Referenznummer", falsche_referenz},
        {"leere Datei", ""},
        {"abgeschnitten", ZWEI_EINTRAEGE.substr(0, 100)},
        {"von Hand umgeschrieben", umgeschrieben},
        {"fremde Datei", "Highscore: 99999\n"},
    };
    for (const auto& [name, alt] : kaputt) {
        SCOPED_TRACE(name);
        // The kept file of the previous round has to go, since each round expects this name to be
        // free and to be the only other file afterwards.
        std::filesystem::remove(verzeichnis / "blokwerk.log.defekt");
        dateiSchreiben(log, alt);
        // Taken before the step runs, because afterwards the log's name belongs to a new file.
        const auto alte_datei = dateinummer(log);
        EXPECT_EQ(spielEndet(12, 3, ersteZeit()), NEU + aufbewahrt("blokwerk.log.defekt"));
        EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
        EXPECT_EQ(dateiInhalt(verzeichnis / "blokwerk.log.defekt"), alt);
        EXPECT_EQ(dateinummer(verzeichnis / "blokwerk.log.defekt"), alte_datei);
        EXPECT_EQ(andereDateien(), std::vector<std::string>{"blokwerk.log.defekt"});
    }
}

// Ways to make the log unwritable that hold even for root, who ignores file permissions.
TEST_F(Spielende, NichtSchreibbaresLogMeldetBeidesUndKehrtZurueck) {
    const std::filesystem::path log_ist_verzeichnis = verzeichnis / "a" / "blokwerk.log";
    std::filesystem::create_directories(log_ist_verzeichnis);
    const std::filesystem::path verzeichnis_fehlt = verzeichnis / "fehlt" / "blokwerk.log";
    const std::filesystem::path eltern_ist_datei = verzeichnis / "datei" / "blokwerk.log";
    dateiSchreiben(verzeichnis / "datei", "kein Verzeichnis");

    // Both messages are due: there is no log to read, and none can be written.
    for (const auto& datei : {log_ist_verzeichnis, verzeichnis_fehlt, eltern_ist_datei}) {
        SCOPED_TRACE(datei);
        EXPECT_EQ(spielEndetMit(datei, 12, 3, ersteZeit()), NEU + SCHREIBFEHLER);
    }
    EXPECT_TRUE(std::filesystem::is_directory(log_ist_verzeichnis));
    EXPECT_TRUE(std::filesystem::is_empty(log_ist_verzeichnis));
    // No temporary file is left behind beside the log that could not be replaced.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(verzeichnis / "a"),
                            std::filesystem::directory_iterator()),
              1);
    // The step does not create missing parent directories.
    EXPECT_FALSE(std::filesystem::exists(verzeichnis / "fehlt"));
    EXPECT_EQ(dateiInhalt(verzeichnis / "datei"), "kein Verzeichnis");
}

// The game's own entry: the real clock and "blokwerk.log" in the working directory.
TEST_F(Spielende, SpielEintragSchreibtInsArbeitsverzeichnis) {
    const std::filesystem::path vorheriges = std::filesystem::current_path();
    std::filesystem::current_path(verzeichnis);
    const std::time_t vorher = std::time(nullptr);
    Spiellog::eintragen(7, 2);
    const std::time_t nachher = std::time(nullptr);
    // The working directory belongs to the whole process. It is restored before the assertions
    // below, which leave the test at once when they fail.
    std::filesystem::current_path(vorheriges);

    const auto liste = Spiellog::lesen(log);
    ASSERT_TRUE(liste);
    // Guards the calls of front(), which are undefined on an empty list.
    ASSERT_EQ(liste->size(), 1u);
    EXPECT_EQ(liste->front().anz_zeilenfall, 7);
    EXPECT_EQ(liste->front().anz_zeilenweg, 2);
    // The record holds the local time of some second between the two clock readings.
    bool zeit_passt = false;
    // The clock may tick during the step: with readings 100 and 101 both seconds are tried, and
    // one match is enough.
    for (std::time_t t = vorher; t <= nachher && !zeit_passt; ++t) {
        const std::optional<std::tm> zerlegt = zib::testing::localTime(t);
        ASSERT_TRUE(zerlegt);
        zeit_passt = Endzeit::aus(*zerlegt) == liste->front().endzeit;
    }
    EXPECT_TRUE(zeit_passt) << Logformat::kodieren(*liste);
}

}  // namespace
}  // namespace blokwerk
