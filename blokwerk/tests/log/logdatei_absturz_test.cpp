// The log is replaced whole at every game end. Whatever stops the write, the next game must find
// the old log or the new one, never a damaged one that it would throw away with all its records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "beispiellogs.hpp"
#include "blokwerk/logdatei.hpp"
#include "blokwerk/logformat.hpp"
#include "blokwerk/spiellog.hpp"
#include "test_platform.hpp"

namespace blokwerk {
namespace {

using namespace testlogs;

// How a parent tells the child (this test program again, running the same test) which step it
// stops before and which log it works on.
constexpr const char* ABBRUCH_PUNKT = "BLOKWERK_TEST_ABBRUCH_VOR";
constexpr const char* ABBRUCH_LOG = "BLOKWERK_TEST_ABBRUCH_LOG";

class Absturz : public ImTempVerzeichnis {
  protected:
    using Spiel = std::function<void(const Schreibnaht&)>;

    // A child works on its parent's log and leaves no folder of its own behind when it dies.
    void SetUp() override {
        if (const char* fremdesLog = std::getenv(ABBRUCH_LOG)) {
            log = fremdesLog;
            return;
        }
        ImTempVerzeichnis::SetUp();
    }

    // The third game's end on the two-record log, with the seam in place; returns the output.
    std::string drittesSpielEndet(const Schreibnaht& naht) {
        std::ostringstream ausgabe;
        Spiellog::eintragen(1000, 25, dritteZeit(), Logumgebung{log, &ausgabe, &naht});
        return ausgabe.str();
    }

    // A game's end on a log that cannot be read; returns the output.
    std::string spielEndetAufUnlesbarem(const Schreibnaht& naht) {
        std::ostringstream ausgabe;
        Spiellog::eintragen(12, 3, ersteZeit(), Logumgebung{log, &ausgabe, &naht});
        return ausgabe.str();
    }

    void altesLogHerstellen(const std::string& alt = ZWEI_EINTRAEGE) {
        for (const auto& eintrag : std::filesystem::directory_iterator(verzeichnis)) {
            std::filesystem::remove_all(eintrag.path());
        }
        dateiSchreiben(log, alt);
    }

    // The steps of one undisturbed run.
    std::vector<Schreibschritt> schritteVon(const Spiel& spiel) {
        std::vector<Schreibschritt> schritte;
        spiel(Schreibnaht{[&](Schreibschritt s) {
                              schritte.push_back(s);
                              return true;
                          },
                          BLOCK});
        return schritte;
    }

    // In the child: runs the game's end and ends the process at once, as an outside kill would,
    // just before the step its parent named; true when this process is such a child.
    static bool alsKindAbbrechen(const Spiel& spiel) {
        const char* punktText = std::getenv(ABBRUCH_PUNKT);
        if (!punktText) {
            return false;
        }
        const std::size_t punkt = std::stoul(punktText);
        std::size_t gezaehlt = 0;
        spiel(Schreibnaht{[&](Schreibschritt) {
                              if (gezaehlt++ == punkt) {
                                  zib::testing::killSelf();
                              }
                              return true;
                          },
                          BLOCK});
        return true;  // a child that never met its point ends normally, which its parent reports
    }

    // Runs the running test again in a child process that stops just before step number
    // `punkt`, and checks that it was stopped there.
    void abbrechenVor(std::size_t punkt) {
        const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
        zib::testing::ChildProcess kind(
            {zib::testing::ownProgram(),
             std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()},
            {.environment = {{ABBRUCH_PUNKT, std::to_string(punkt)}, {ABBRUCH_LOG, log.string()}},
             .captureOutput = true});
        kind.wait();
        ASSERT_TRUE(kind.killed()) << kind.output();
    }

    // How many steps of `schritte` are done once `schritt` is.
    static std::size_t nach(const std::vector<Schreibschritt>& schritte, Schreibschritt schritt) {
        const auto stelle = std::find(schritte.begin(), schritte.end(), schritt);
        EXPECT_NE(stelle, schritte.end());
        return static_cast<std::size_t>(stelle - schritte.begin()) + 1;
    }

    // Small blocks, so that the data go out in many writes and a stop can fall between them.
    static constexpr std::size_t BLOCK = 16;
};

// Runs the step once to learn its sequence of steps, then once per point in a child process
// (this test program again) that stops, as an outside kill would, just before that step.
TEST_F(Absturz, AbbruchAnJedemPunktLaesstAltesOderNeuesLog) {
    const Spiel spiel = [&](const Schreibnaht& naht) { drittesSpielEndet(naht); };
    if (alsKindAbbrechen(spiel)) {
        return;
    }
    altesLogHerstellen();
    const std::vector<Schreibschritt> schritte = schritteVon(spiel);
    ASSERT_EQ(dateiInhalt(log), DREI_EINTRAEGE);
    ASSERT_GT(std::count(schritte.begin(), schritte.end(), Schreibschritt::daten_schreiben),
              DREI_EINTRAEGE.size() / BLOCK);
    const std::size_t umbenannt = nach(schritte, Schreibschritt::umbenennen);
    ASSERT_LT(umbenannt, schritte.size());

    for (std::size_t punkt = 0; punkt < schritte.size(); ++punkt) {
        SCOPED_TRACE("Abbruch vor Schritt " + std::to_string(punkt));
        altesLogHerstellen();
        abbrechenVor(punkt);
        EXPECT_EQ(dateiInhalt(log), punkt >= umbenannt ? DREI_EINTRAEGE : ZWEI_EINTRAEGE);
    }
}

// The same for a log that cannot be read and is kept: at every point its old bytes are under the
// log's name or under the kept name (for a moment under both), and the log is the old one or the
// new one, never missing.
TEST_F(Absturz, AbbruchAnJedemPunktVerliertUnlesbaresLogNie) {
    const std::string alt = ZWEI_EINTRAEGE.substr(0, ZWEI_EINTRAEGE.size() - 1);
    const std::filesystem::path defekt = verzeichnis / "blokwerk.log.defekt";
    const Spiel spiel = [&](const Schreibnaht& naht) { spielEndetAufUnlesbarem(naht); };
    if (alsKindAbbrechen(spiel)) {
        return;
    }
    altesLogHerstellen(alt);
    const std::vector<Schreibschritt> schritte = schritteVon(spiel);
    ASSERT_EQ(dateiInhalt(log), EIN_EINTRAG);
    ASSERT_EQ(dateiInhalt(defekt), alt);
    const std::size_t aufbewahrt = nach(schritte, Schreibschritt::aufbewahren);
    const std::size_t umbenannt = nach(schritte, Schreibschritt::umbenennen);
    ASSERT_LT(aufbewahrt, umbenannt);
    ASSERT_LT(umbenannt, schritte.size());

    for (std::size_t punkt = 0; punkt < schritte.size(); ++punkt) {
        SCOPED_TRACE("Abbruch vor Schritt " + std::to_string(punkt));
        altesLogHerstellen(alt);
        abbrechenVor(punkt);
        EXPECT_EQ(dateiInhalt(log), punkt >= umbenannt ? EIN_EINTRAG : alt);
        if (punkt >= aufbewahrt) {
            EXPECT_EQ(dateiInhalt(defekt), alt);
        } else {
            EXPECT_FALSE(std::filesystem::exists(defekt));
        }
        EXPECT_FALSE(std::filesystem::exists(verzeichnis / "blokwerk.log.defekt.2"));
    }
}

// A step that fails instead of stopping the process. Before the new file has replaced the old
// one, any failure leaves the old log and no temporary file.
TEST_F(Absturz, VersagenderSchrittLaesstAltesLogOderSchreibtVorOrt) {
    struct Fall {
        const char* name;
        std::set<Schreibschritt> verweigert;
        const std::string& log_danach;
        std::string ausgabe;
    };
    const Fall faelle[] = {
        {"kein Temp, vor Ort", {Schreibschritt::temp_anlegen}, DREI_EINTRAEGE, ""},
        {"weder Temp noch vor Ort",
         {Schreibschritt::temp_anlegen, Schreibschritt::vor_ort_oeffnen},
         ZWEI_EINTRAEGE,
         SCHREIBFEHLER},
        {"Schreiben", {Schreibschritt::daten_schreiben}, ZWEI_EINTRAEGE, SCHREIBFEHLER},
        {"Sync", {Schreibschritt::datei_sync}, ZWEI_EINTRAEGE, SCHREIBFEHLER},
        {"Schliessen", {Schreibschritt::datei_schliessen}, ZWEI_EINTRAEGE, SCHREIBFEHLER},
        {"Umbenennen", {Schreibschritt::umbenennen}, ZWEI_EINTRAEGE, SCHREIBFEHLER},
        {"Verzeichnis-Sync", {Schreibschritt::verzeichnis_sync}, DREI_EINTRAEGE, ""},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        altesLogHerstellen();
        std::set<Schreibschritt> noch_verweigert = fall.verweigert;
        const Schreibnaht naht{[&](Schreibschritt s) { return noch_verweigert.erase(s) == 0; },
                               BLOCK};
        EXPECT_EQ(drittesSpielEndet(naht), fall.ausgabe);
        EXPECT_TRUE(noch_verweigert.empty());
        EXPECT_EQ(dateiInhalt(log), fall.log_danach);
        EXPECT_TRUE(andereDateien().empty());
    }
}

// On a log that cannot be read, a step that fails before the old file is kept leaves it as it
// was: nothing is rewritten in place, where a failure would lose it. Once kept, it stays kept.
TEST_F(Absturz, VersagenderSchrittVerliertUnlesbaresLogNie) {
    const std::string alt = ZWEI_EINTRAEGE.substr(0, 100);
    const std::string behalten = aufbewahrt("blokwerk.log.defekt");
    struct Fall {
        const char* name;
        Schreibschritt verweigert;
        std::string ausgabe;
        const std::string& log_danach;
    };
    const Fall faelle[] = {
        {"kein Temp", Schreibschritt::temp_anlegen, NEU + SCHREIBFEHLER, alt},
        {"Schreiben", Schreibschritt::daten_schreiben, NEU + SCHREIBFEHLER, alt},
        {"Sync", Schreibschritt::datei_sync, NEU + SCHREIBFEHLER, alt},
        {"Schliessen", Schreibschritt::datei_schliessen, NEU + SCHREIBFEHLER, alt},
        {"Aufbewahren", Schreibschritt::aufbewahren, NEU + SCHREIBFEHLER, alt},
        {"Umbenennen", Schreibschritt::umbenennen, NEU + behalten + SCHREIBFEHLER, alt},
        {"Verzeichnis-Sync", Schreibschritt::verzeichnis_sync, NEU + behalten, EIN_EINTRAG},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        altesLogHerstellen(alt);
        bool verweigern = true;
        const Schreibnaht naht{[&](Schreibschritt s) {
                                   const bool jetzt = verweigern && s == fall.verweigert;
                                   verweigern = verweigern && !jetzt;
                                   return !jetzt;
                               },
                               BLOCK};
        const std::string ausgabe = spielEndetAufUnlesbarem(naht);
        EXPECT_EQ(ausgabe, fall.ausgabe);
        EXPECT_FALSE(verweigern);
        EXPECT_EQ(dateiInhalt(log), fall.log_danach);
        if (ausgabe.find(behalten) != std::string::npos) {
            EXPECT_EQ(andereDateien(), std::vector<std::string>{"blokwerk.log.defekt"});
            EXPECT_EQ(dateiInhalt(verzeichnis / "blokwerk.log.defekt"), alt);
        } else {
            EXPECT_TRUE(andereDateien().empty());
        }
    }
}

// Where no temporary file can be made a file is rewritten in place. A step that fails there, at
// any point and whether the file grows or shrinks, must still leave the old bytes as they were.
// The log step only lengthens a log in place (an unreadable one is kept, never rewritten), so a
// shrinking file is replaced directly.
TEST_F(Absturz, VersagenderSchrittVorOrtLaesstAltesLog) {
    // Writes with the given seam; returns what the log step would print about the write.
    using Schreiben = std::function<std::string(const Schreibnaht&)>;
    const Schreiben spiel = [&](const Schreibnaht& naht) {
        std::ostringstream ausgabe;
        Spiellog::eintragen(12, 3, ersteZeit(), Logumgebung{log, &ausgabe, &naht});
        return ausgabe.str();
    };
    const Schreiben kuerzer = [&](const Schreibnaht& naht) {
        return Logdatei::ersetzen(log, EIN_EINTRAG, &naht) ? std::string() : SCHREIBFEHLER;
    };
    struct Fall {
        const char* name;
        std::string alt;
        const Schreiben& schreiben;
        std::string neu;
    };
    const Fall faelle[] = {
        {"Log waechst", ZWEI_EINTRAEGE, spiel, Logformat::kodieren({ERSTER, ZWEITER, ERSTER})},
        {"Datei schrumpft", ZWEI_EINTRAEGE + ZWEI_EINTRAEGE, kuerzer, EIN_EINTRAG},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const auto schreiben = [&](const std::function<bool(Schreibschritt)>& sonst) {
            const Schreibnaht naht{
                [&](Schreibschritt s) { return s != Schreibschritt::temp_anlegen && sonst(s); },
                BLOCK};
            return fall.schreiben(naht);
        };
        std::vector<Schreibschritt> schritte;
        dateiSchreiben(log, fall.alt);
        ASSERT_EQ(schreiben([&](Schreibschritt s) {
                      schritte.push_back(s);
                      return true;
                  }),
                  "");
        ASSERT_EQ(dateiInhalt(log), fall.neu);

        for (std::size_t punkt = 0; punkt < schritte.size(); ++punkt) {
            SCOPED_TRACE("Versagen bei Schritt " + std::to_string(punkt));
            dateiSchreiben(log, fall.alt);
            std::size_t gezaehlt = 0;
            EXPECT_EQ(schreiben([&](Schreibschritt) { return gezaehlt++ != punkt; }),
                      SCHREIBFEHLER);
            EXPECT_EQ(dateiInhalt(log), fall.alt);
            EXPECT_TRUE(andereDateien().empty());
        }
    }
}

}  // namespace
}  // namespace blokwerk
