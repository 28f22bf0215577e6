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

// The name of the test below, and how its parent tells a child which step it stops before and
// which log it works on.
constexpr const char* ABBRUCH_TEST = "Absturz.AbbruchAnJedemPunktLaesstAltesOderNeuesLog";
constexpr const char* ABBRUCH_PUNKT = "BLOKWERK_TEST_ABBRUCH_VOR";
constexpr const char* ABBRUCH_LOG = "BLOKWERK_TEST_ABBRUCH_LOG";

class Absturz : public ImTempVerzeichnis {
  protected:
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

    void altesLogHerstellen() {
        for (const auto& eintrag : std::filesystem::directory_iterator(verzeichnis)) {
            std::filesystem::remove_all(eintrag.path());
        }
        dateiSchreiben(log, ZWEI_EINTRAEGE);
    }

    // Small blocks, so that the data go out in many writes and a stop can fall between them.
    static constexpr std::size_t BLOCK = 16;
};

// Runs the step once to learn its sequence of steps, then once per point in a child process
// (this test program again) that kills itself, as an outside kill would, just before that step.
TEST_F(Absturz, AbbruchAnJedemPunktLaesstAltesOderNeuesLog) {
    if (const char* punktText = std::getenv(ABBRUCH_PUNKT)) {
        const std::size_t punkt = std::stoul(punktText);
        std::size_t gezaehlt = 0;
        drittesSpielEndet(Schreibnaht{[&](Schreibschritt) {
                                          if (gezaehlt++ == punkt) {
                                              zib::testing::killSelf();
                                          }
                                          return true;
                                      },
                                      BLOCK});
        return;  // a child that never met its point ends normally, which its parent reports
    }

    std::vector<Schreibschritt> schritte;
    altesLogHerstellen();
    drittesSpielEndet(Schreibnaht{[&](Schreibschritt s) {
                                      schritte.push_back(s);
                                      return true;
                                  },
                                  BLOCK});
    ASSERT_EQ(dateiInhalt(log), DREI_EINTRAEGE);
    ASSERT_GT(std::count(schritte.begin(), schritte.end(), Schreibschritt::daten_schreiben),
              DREI_EINTRAEGE.size() / BLOCK);
    const auto umbenannt =
        std::find(schritte.begin(), schritte.end(), Schreibschritt::umbenennen) + 1;
    ASSERT_LT(umbenannt, schritte.end());

    for (std::size_t punkt = 0; punkt < schritte.size(); ++punkt) {
        SCOPED_TRACE("Abbruch vor Schritt " + std::to_string(punkt));
        altesLogHerstellen();
        zib::testing::ChildProcess kind(
            {zib::testing::ownProgram(), std::string("--gtest_filter=") + ABBRUCH_TEST},
            {.environment = {{ABBRUCH_PUNKT, std::to_string(punkt)}, {ABBRUCH_LOG, log.string()}},
             .captureOutput = true});
        kind.wait();
        ASSERT_TRUE(kind.killed()) << kind.output();

        const bool schon_umbenannt =
            schritte.begin() + static_cast<std::ptrdiff_t>(punkt) >= umbenannt;
        EXPECT_EQ(dateiInhalt(log), schon_umbenannt ? DREI_EINTRAEGE : ZWEI_EINTRAEGE);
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

// Where no temporary file can be made the log is rewritten in place. A step that fails there, at
// any point and whether the log grows or shrinks, must still leave the old log as it was.
TEST_F(Absturz, VersagenderSchrittVorOrtLaesstAltesLog) {
    struct Fall {
        const char* name;
        std::string alt;
        std::string ausgabe_vorher;
        std::string neu;
    };
    const std::string unlesbar_und_laenger = ZWEI_EINTRAEGE + ZWEI_EINTRAEGE;
    const Fall faelle[] = {
        {"Log waechst", ZWEI_EINTRAEGE, "", Logformat::kodieren({ERSTER, ZWEITER, ERSTER})},
        {"Log schrumpft", unlesbar_und_laenger, NEU, EIN_EINTRAG},
    };
    const auto spielEndet = [&](const std::function<bool(Schreibschritt)>& sonst) {
        std::ostringstream ausgabe;
        const Schreibnaht naht{
            [&](Schreibschritt s) { return s != Schreibschritt::temp_anlegen && sonst(s); }, BLOCK};
        Spiellog::eintragen(12, 3, ersteZeit(), Logumgebung{log, &ausgabe, &naht});
        return ausgabe.str();
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        std::vector<Schreibschritt> schritte;
        dateiSchreiben(log, fall.alt);
        ASSERT_EQ(spielEndet([&](Schreibschritt s) {
                      schritte.push_back(s);
                      return true;
                  }),
                  fall.ausgabe_vorher);
        ASSERT_EQ(dateiInhalt(log), fall.neu);

        for (std::size_t punkt = 0; punkt < schritte.size(); ++punkt) {
            SCOPED_TRACE("Versagen bei Schritt " + std::to_string(punkt));
            dateiSchreiben(log, fall.alt);
            std::size_t gezaehlt = 0;
            EXPECT_EQ(spielEndet([&](Schreibschritt) { return gezaehlt++ != punkt; }),
                      fall.ausgabe_vorher + SCHREIBFEHLER);
            EXPECT_EQ(dateiInhalt(log), fall.alt);
            EXPECT_TRUE(andereDateien().empty());
        }
    }
}

}  // namespace
}  // namespace blokwerk
