// The real program: its default file in the working directory, its exit statuses, and which
// stream says what.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bestenliste_hilfen.hpp"
#include "test_platform.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;
using zib::testing::consoleText;

class Programm : public Bestenliste {
  protected:
    // Runs the program in the test's directory, which must stay untouched: its output comes
    // back through pipes, with the line ends of a console program of this system.
    Lauf starten(const std::vector<std::string>& argumente) {
        std::vector<std::string> worte{BLOKWERK_BESTENLISTE};
        worte.insert(worte.end(), argumente.begin(), argumente.end());
        zib::testing::ChildProcess kind(
            worte,
            {.workingDir = verzeichnis.string(), .captureOutput = true, .captureErrors = true});
        Lauf lauf;
        lauf.status = kind.wait();
        lauf.aus = kind.output();
        lauf.fehler = kind.errors();
        return lauf;
    }
};

TEST_F(Programm, LiestBlokwerkLogImArbeitsverzeichnis) {
    const Lauf ohne = starten({});
    EXPECT_EQ(ohne.status, 2);
    EXPECT_EQ(ohne.aus, "");
    EXPECT_EQ(ohne.fehler,
              consoleText("blokwerk-bestenliste: blokwerk.log: Datei nicht gefunden.\n"));

    logMit(FUENF_SPIELE);
    const Lauf mit = starten({});
    EXPECT_EQ(mit.status, 0);
    EXPECT_EQ(mit.aus, consoleText(ausfuehren({log.string()}).aus));
    EXPECT_EQ(mit.fehler, "");
}

// After a crash the game's log may lack its final "."; beside it lies a log the game kept
// earlier. The list holds the games of both, and the damage is one line on standard error.
TEST_F(Programm, AufbewahrteLogsUndBeschaedigtesEndeImArbeitsverzeichnis) {
    dateiSchreiben(log, ZWEI_EINTRAEGE.substr(0, ZWEI_EINTRAEGE.size() - 1));
    dateiSchreiben(verzeichnis / "blokwerk.log.defekt", DREI_EINTRAEGE.substr(0, 200));
    const Lauf lauf = starten({"--alle"});
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.aus, consoleText(ausfuehren({"--alle", log.string()}).aus));
    EXPECT_NE(lauf.aus.find("blokwerk.log.defekt"), std::string::npos) << lauf.aus;
    EXPECT_EQ(lauf.fehler, consoleText("blokwerk-bestenliste: blokwerk.log: das Ende ab Byte 164 "
                                       "ist beschädigt, davor 2 vollständige Spiele.\n"));
}

TEST_F(Programm, StatusUndStroeme) {
    logMit(FUENF_SPIELE);
    const Lauf erreicht = starten({"--pruefe", "2250"});
    EXPECT_EQ(erreicht.status, 0);
    EXPECT_NE(erreicht.aus.find("05.01.2009 23:59:60"), std::string::npos);

    const Lauf verfehlt = starten({"--pruefe", "99999"});
    EXPECT_EQ(verfehlt.status, 1);
    EXPECT_EQ(verfehlt.aus, consoleText("Kein Spiel in blokwerk.log hat 99999 Punkte erreicht.\n"));

    const Lauf falsch = starten({"--sortiert"});
    EXPECT_EQ(falsch.status, 2);
    EXPECT_EQ(falsch.aus, "");
    EXPECT_TRUE(falsch.fehler.starts_with(
        consoleText("blokwerk-bestenliste: unbekannte Option: --sortiert\n"
                    "\nAufruf: blokwerk-bestenliste")))
        << falsch.fehler;
    EXPECT_EQ(erreicht.fehler + verfehlt.fehler, "");
}

}  // namespace
}  // namespace blokwerk::bestenliste
