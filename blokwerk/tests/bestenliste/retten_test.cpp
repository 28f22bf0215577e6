// Rescue of a damaged log: the complete games in front of the damage, never more, with the place
// where the damage begins.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bestenliste_hilfen.hpp"
#include "blokwerk/logformat.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;
using nlohmann::json;

TEST_F(Bestenliste, RettenListetVollstaendigeSpieleVorDemSchaden) {
    dateiSchreiben(log, ZWEI_EINTRAEGE.substr(0, 120));
    const Lauf lauf = ausfuehren({"--retten", log.string()});
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.fehler, "");
    EXPECT_EQ(lauf.aus, log.string() +
                            ": beschädigt ab Byte 120, davor 1 vollständiges Spiel.\n"
                            "Nr.  Spielende            Punkte  Zeilen  Stufe  Fallzeilen\n"
                            "  1  29.10.2008 14:05:07     162       3      1          12\n");

    logMit(FUENF_SPIELE);
    const Lauf heil = ausfuehren({"--retten", log.string()});
    EXPECT_EQ(heil.status, 0);
    EXPECT_TRUE(heil.aus.starts_with(log.string() + ": unbeschädigt, 5 vollständige Spiele.\n"))
        << heil.aus;
    EXPECT_TRUE(heil.aus.ends_with(ausfuehren({"--alle", log.string()}).aus));
}

// A log cut off after every single byte: exactly the games whose record is complete in front of
// the cut, and the cut named as the damage, in JSON with the finding on standard error.
TEST_F(Bestenliste, RettenNachJedemAbgeschnittenenByte) {
    for (std::size_t schnitt = 0; schnitt < DREI_EINTRAEGE.size(); ++schnitt) {
        SCOPED_TRACE("abgeschnitten nach " + std::to_string(schnitt) + " Bytes");
        dateiSchreiben(log, DREI_EINTRAEGE.substr(0, schnitt));
        const std::vector<Logeintrag> davor = vollstaendigVor(schnitt);
        const std::size_t vollstaendig = davor.size();
        const Lauf lauf = ausfuehren({"--retten", "--json", log.string()});
        ASSERT_EQ(lauf.status, 0);
        const json spiele = json::parse(lauf.aus);
        ASSERT_EQ(spiele.size(), vollstaendig);
        for (std::size_t i = 0; i < vollstaendig; ++i) {
            EXPECT_EQ(spiele[i].at("nr"), i + 1);
            EXPECT_EQ(spiele[i].at("anz_zeilenfall"), davor[i].anz_zeilenfall);
            EXPECT_EQ(spiele[i].at("jahrestag"), davor[i].endzeit.jahrestag);
        }
        EXPECT_EQ(lauf.fehler,
                  log.string() + ": beschädigt ab Byte " + std::to_string(schnitt) + ", davor " +
                      std::to_string(vollstaendig) +
                      (vollstaendig == 1 ? " vollständiges Spiel.\n" : " vollständige Spiele.\n"));
        // The list refuses every one of them but those cut no more than a byte behind a
        // complete game, which hold all their games.
        const bool hinter_dem_letzten =
            vollstaendig > 0 && schnitt + 1 - Logformat::kodieren(davor).size() <= 1;
        EXPECT_EQ(ausfuehren({log.string()}).status, hinter_dem_letzten ? 0 : 2);
    }
}

// Damage inside a record: the record is not rescued, even where only one digit is wrong.
TEST_F(Bestenliste, RettenHoertBeimErstenFehlerAuf) {
    std::string bytes = DREI_EINTRAEGE;
    const std::size_t stelle = bytes.find("tp11");
    bytes[stelle + 3] = '2';  // record 2 ends with a wrong reference number
    dateiSchreiben(log, bytes);
    const Lauf lauf = ausfuehren({"--retten", log.string()});
    EXPECT_EQ(lauf.status, 0);
    EXPECT_TRUE(lauf.aus.starts_with(log.string() + ": beschädigt ab Byte " +
                                     std::to_string(stelle + 3) +
                                     ", davor 1 vollständiges Spiel.\n"))
        << lauf.aus;
    EXPECT_EQ(std::count(lauf.aus.begin(), lauf.aus.end(), '\n'), 3);
}

}  // namespace
}  // namespace blokwerk::bestenliste
