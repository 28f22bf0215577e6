// The damaged logs the game kept beside its log: their complete games stay on the list, marked
// with the file they come from, unless --nur-datei asks for the log alone.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bestenliste_hilfen.hpp"
#include "blokwerk/logdatei.hpp"
#include "blokwerk/logformat.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;
using nlohmann::json;

// The bytes of a log holding `eintraege`, cut off in the middle of one more record: what a log
// damaged behind its last complete game looks like to the game, which keeps such a file.
std::string mitAbgebrochenemEintrag(const std::vector<Logeintrag>& eintraege) {
    std::string bytes = Logformat::kodieren(eintraege);
    bytes.pop_back();
    return bytes + "(g1\n((I20";
}

class Aufbewahrt : public Bestenliste {
  protected:
    // The log holds two games; the two kept logs the earlier ones, among them the best but one.
    void SetUp() override {
        Bestenliste::SetUp();
        logMit({GLEICHSTAND, FUENFSTELLIG});
        dateiSchreiben(verzeichnis / "blokwerk.log.defekt", DREI_EINTRAEGE.substr(0, 200));
        dateiSchreiben(verzeichnis / "blokwerk.log.defekt.2", mitAbgebrochenemEintrag({DRITTER}));
    }
};

TEST_F(Aufbewahrt, BestenlisteZeigtIhreSpieleMitDerLogdatei) {
    const Lauf beste = ausfuehren({log.string()});
    EXPECT_EQ(beste.status, 0);
    EXPECT_EQ(beste.fehler, "");
    // Of two games with the same score, the one of the earlier, kept log first.
    EXPECT_EQ(
        beste.aus,
        "Rang  Spielende            Punkte  Zeilen  Stufe  Fallzeilen  Logdatei\n"
        "   1  14.07.2010 20:15:30   10150     200      6         150  blokwerk.log\n"
        "   2  05.01.2009 23:59:60    2250      25      6        1000  blokwerk.log.defekt.2\n"
        "   3  29.10.2008 14:05:07     162       3      1          12  blokwerk.log.defekt\n"
        "   4  01.03.2009 08:00:00     162       1      1         112  blokwerk.log\n"
        "   5  02.11.2008 09:30:59       0       0      1           0  blokwerk.log.defekt\n");

    // In the order played: the kept logs in the order they were kept, then the log.
    const Lauf alle = ausfuehren({"--alle", log.string()});
    EXPECT_EQ(alle.status, 0);
    EXPECT_EQ(alle.aus,
              "Nr.  Spielende            Punkte  Zeilen  Stufe  Fallzeilen  Logdatei\n"
              "  1  29.10.2008 14:05:07     162       3      1          12  blokwerk.log.defekt\n"
              "  2  02.11.2008 09:30:59       0       0      1           0  blokwerk.log.defekt\n"
              "  1  05.01.2009 23:59:60    2250      25      6        1000  blokwerk.log.defekt.2\n"
              "  1  01.03.2009 08:00:00     162       1      1         112  blokwerk.log\n"
              "  2  14.07.2010 20:15:30   10150     200      6         150  blokwerk.log\n");

    // A list that shows no game of a kept log looks as it always did.
    const std::string nur_das_log =
        "Rang  Spielende            Punkte  Zeilen  Stufe  Fallzeilen\n"
        "   1  14.07.2010 20:15:30   10150     200      6         150\n";
    EXPECT_EQ(ausfuehren({"--anzahl", "1", log.string()}).aus, nur_das_log);
    const Lauf ohne = ausfuehren({"--nur-datei", log.string()});
    EXPECT_EQ(ohne.status, 0);
    EXPECT_EQ(ohne.aus,
              nur_das_log + "   2  01.03.2009 08:00:00     162       1      1         112\n");
}

TEST_F(Aufbewahrt, JsonNenntDieAufbewahrteLogdatei) {
    const Lauf lauf = ausfuehren({"--json", "--alle", log.string()});
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.fehler, "");
    const json spiele = json::parse(lauf.aus);
    ASSERT_EQ(spiele.size(), 5u);
    const std::pair<int, const char*> erwartet[] = {{1, "blokwerk.log.defekt"},
                                                    {2, "blokwerk.log.defekt"},
                                                    {1, "blokwerk.log.defekt.2"},
                                                    {1, nullptr},
                                                    {2, nullptr}};
    for (std::size_t i = 0; i < spiele.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [nr, logdatei] = erwartet[i];
        EXPECT_EQ(spiele[i].at("nr"), nr);
        if (logdatei != nullptr) {
            EXPECT_EQ(spiele[i].size(), 15u);
            EXPECT_EQ(spiele[i].at("logdatei"), logdatei);
        } else {
            // The log's own games, as they always were.
            EXPECT_EQ(spiele[i].size(), 14u);
        }
    }
    EXPECT_EQ(spiele[2].at("punkte"), 2250);
    EXPECT_EQ(json::parse(ausfuehren({"--json", "--nur-datei", log.string()}).aus).size(), 2u);
}

// A score reached only in a kept log counts; a check that fails names every file it went through.
TEST_F(Aufbewahrt, PruefeZaehltDieAufbewahrtenSpiele) {
    const Lauf erreicht = ausfuehren({"--pruefe", "2000", log.string()});
    EXPECT_EQ(erreicht.status, 0);
    EXPECT_EQ(
        erreicht.aus,
        "Rang  Spielende            Punkte  Zeilen  Stufe  Fallzeilen  Logdatei\n"
        "   1  14.07.2010 20:15:30   10150     200      6         150  blokwerk.log\n"
        "   2  05.01.2009 23:59:60    2250      25      6        1000  blokwerk.log.defekt.2\n");

    const Lauf verfehlt = ausfuehren({"--pruefe", "20000", log.string()});
    EXPECT_EQ(verfehlt.status, 1);
    EXPECT_EQ(verfehlt.aus, "Kein Spiel in " + log.string() + ", " + log.string() +
                                ".defekt oder " + log.string() +
                                ".defekt.2 hat 20000 Punkte erreicht.\n");
    EXPECT_EQ(erreicht.fehler + verfehlt.fehler, "");

    const Lauf ohne = ausfuehren({"--pruefe", "2000", "--nur-datei", "--json", log.string()});
    EXPECT_EQ(ohne.status, 0);
    EXPECT_EQ(json::parse(ohne.aus).size(), 1u);
    const Lauf ohne_verfehlt = ausfuehren({"--nur-datei", "--pruefe", "10151", log.string()});
    EXPECT_EQ(ohne_verfehlt.status, 1);
    EXPECT_EQ(ohne_verfehlt.aus, "Kein Spiel in " + log.string() + " hat 10151 Punkte erreicht.\n");
}

// Every name the game may give is read, also after a gap a player left; a kept file that gives
// no game is passed over without a word; names the game never gives are not read.
TEST_F(Bestenliste, AufbewahrteNamenMitLueckenUndOhneSpiele) {
    logMit({FUENFSTELLIG});
    const auto name = [&](const char* endung) { return log.string() + endung; };
    std::filesystem::create_directory(name(".defekt.2"));
    dateiSchreiben(name(".defekt.3"), "Highscore: 99999\n");
    dateiSchreiben(name(".defekt.4"), mitAbgebrochenemEintrag({ERSTER}));
    // The last name the game gives.
    dateiSchreiben(name(".defekt.1000"), mitAbgebrochenemEintrag({ZWEITER}));
    for (const char* fremd : {".defekt.1", ".defekt.02", ".defekt.1001", ".defekt2", ".alt"}) {
        dateiSchreiben(name(fremd), mitAbgebrochenemEintrag({DRITTER}));
    }
    const Lauf lauf = ausfuehren({"--alle", log.string()});
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.fehler, "");
    EXPECT_EQ(
        lauf.aus,
        "Nr.  Spielende            Punkte  Zeilen  Stufe  Fallzeilen  Logdatei\n"
        "  1  29.10.2008 14:05:07     162       3      1          12  blokwerk.log.defekt.4\n"
        "  1  02.11.2008 09:30:59       0       0      1           0  blokwerk.log.defekt.1000\n"
        "  1  14.07.2010 20:15:30   10150     200      6         150  blokwerk.log\n");
}

// What the player meets: a game ends on a damaged log, the game keeps it and starts a new one,
// twice; the best games of the old logs stay on the list, beside the new ones.
TEST_F(Bestenliste, SpieleBleibenNachDemAufbewahrenDesLogsInDerListe) {
    std::ostringstream meldungen;
    const Logumgebung umgebung{log, &meldungen};
    dateiSchreiben(log, mitAbgebrochenemEintrag({FUENFSTELLIG, ERSTER}));
    Spiellog::eintragen(0, 0, zweiteZeit(), umgebung);
    std::string zweites_log = Logformat::kodieren({ZWEITER, DRITTER});
    zweites_log.back() = ',';
    dateiSchreiben(log, zweites_log);
    Spiellog::eintragen(0, 0, zweiteZeit(), umgebung);
    ASSERT_EQ(meldungen.str(),
              NEU + aufbewahrt("blokwerk.log.defekt") + NEU + aufbewahrt("blokwerk.log.defekt.2"));

    const Lauf lauf = ausfuehren({"--anzahl", "3", log.string()});
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.fehler, "");
    EXPECT_EQ(
        lauf.aus,
        "Rang  Spielende            Punkte  Zeilen  Stufe  Fallzeilen  Logdatei\n"
        "   1  14.07.2010 20:15:30   10150     200      6         150  blokwerk.log.defekt\n"
        "   2  05.01.2009 23:59:60    2250      25      6        1000  blokwerk.log.defekt.2\n"
        "   3  29.10.2008 14:05:07     162       3      1          12  blokwerk.log.defekt\n");
    const json alle = json::parse(ausfuehren({"--json", "--alle", log.string()}).aus);
    EXPECT_EQ(alle.size(), 5u);
    EXPECT_EQ(alle.back().at("jahrestag"), ZWEITER.endzeit.jahrestag);
    EXPECT_FALSE(alle.back().contains("logdatei"));
}

// One file under two names, as a game ended between keeping a log and writing the new one
// leaves it (the kept name and the log's, or the kept names of two game ends): its games are
// listed once, under the first name read.
TEST_F(Bestenliste, EineDateiUnterZweiNamenWirdEinmalGelesen) {
    const auto name = [&](const char* endung) {
        return std::filesystem::path(log.string() + endung);
    };
    {
        SCOPED_TRACE("the log itself, kept but not yet replaced");
        std::string ohne_ende = Logformat::kodieren({ERSTER, FUENFSTELLIG});
        ohne_ende.pop_back();
        dateiSchreiben(log, ohne_ende);
        std::filesystem::create_hard_link(log, name(".defekt"));
        const Lauf lauf = ausfuehren({"--alle", log.string()});
        EXPECT_EQ(lauf.status, 0);
        EXPECT_EQ(lauf.aus,
                  "Nr.  Spielende            Punkte  Zeilen  Stufe  Fallzeilen\n"
                  "  1  29.10.2008 14:05:07     162       3      1          12\n"
                  "  2  14.07.2010 20:15:30   10150     200      6         150\n");
    }
    {
        SCOPED_TRACE("two kept names of one file");
        std::filesystem::remove(log);
        logMit({FUENFSTELLIG});
        std::filesystem::create_hard_link(name(".defekt"), name(".defekt.2"));
        const Lauf lauf = ausfuehren({"--alle", log.string()});
        EXPECT_EQ(lauf.status, 0);
        EXPECT_EQ(lauf.fehler, "");
        EXPECT_EQ(
            lauf.aus,
            "Nr.  Spielende            Punkte  Zeilen  Stufe  Fallzeilen  Logdatei\n"
            "  1  29.10.2008 14:05:07     162       3      1          12  blokwerk.log.defekt\n"
            "  2  14.07.2010 20:15:30   10150     200      6         150  blokwerk.log.defekt\n"
            "  1  14.07.2010 20:15:30   10150     200      6         150  blokwerk.log\n");
    }
}

// Every name the game may give taken by kept logs of the most one log may hold: the one file
// under 999 names is read once, and a second file that would take the kept logs beyond that much
// is not read, with one line that names it; the list and its status are those of the rest.
TEST_F(Bestenliste, AufbewahrteZusammenHoechstensSoGrossWieEinLog) {
    logMit({FUENFSTELLIG});
    const auto name = [&](int nummer) { return Logdatei::aufbewahrungsname(log, nummer); };
    std::string gross = mitAbgebrochenemEintrag({ERSTER});
    gross.resize(Logdatei::HOECHSTGROESSE, ' ');
    dateiSchreiben(name(1), gross);
    gross = {};
    for (int nummer = 2; nummer <= Logdatei::HOECHSTE_AUFBEWAHRNUMMER; ++nummer) {
        if (nummer != 500) {
            std::filesystem::create_hard_link(name(1), name(nummer));
        }
    }
    dateiSchreiben(name(500), mitAbgebrochenemEintrag({ZWEITER}));

    for (const std::vector<std::string>& optionen :
         {std::vector<std::string>{"--alle"}, {"--pruefe", "10000"}}) {
        std::vector<std::string> argumente = optionen;
        argumente.push_back(log.string());
        SCOPED_TRACE(testing::PrintToString(argumente));
        const Lauf lauf = ausfuehren(argumente);
        EXPECT_EQ(lauf.status, 0);
        EXPECT_EQ(lauf.fehler, "blokwerk-bestenliste: " + name(500).string() +
                                   ": nicht gelesen, die aufbewahrten Logdateien wären zusammen "
                                   "größer als 64 MiB.\n");
    }
    EXPECT_EQ(ausfuehren({"--alle", log.string()}).aus,
              "Nr.  Spielende            Punkte  Zeilen  Stufe  Fallzeilen  Logdatei\n"
              "  1  29.10.2008 14:05:07     162       3      1          12  blokwerk.log.defekt\n"
              "  1  14.07.2010 20:15:30   10150     200      6         150  blokwerk.log\n");
}

}  // namespace
}  // namespace blokwerk::bestenliste
