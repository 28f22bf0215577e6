// The lists for people: which games, in which order, in which columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bestenliste_hilfen.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;

// Heading of the ranked lists, also for --pruefe and an empty log; --alle prints "Nr." instead of
// "Rang".
const std::string KOPF_RANG = "Rang  Spielende            Punkte  Zeilen  Stufe  Fallzeilen\n";

// Points in the expected rows are 50 per cleared line plus the fall rows: 3 * 50 + 12 and 1 * 50 +
// 112 both give 162. The tie is broken by place in the log, where these games stand first and
// fourth; the later one gets rank 4, not a shared 3.
TEST_F(Bestenliste, BesteZuerstGleichstandNachDerReihenfolge) {
    logMit(FUENF_SPIELE);
    const Lauf lauf = ausfuehren({log.string()});
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.fehler, "");
    EXPECT_EQ(lauf.aus, KOPF_RANG +
                            "   1  14.07.2010 20:15:30   10150     200      6         150\n"
                            "   2  05.01.2009 23:59:60    2250      25      6        1000\n"
                            "   3  29.10.2008 14:05:07     162       3      1          12\n"
                            "   4  01.03.2009 08:00:00     162       1      1         112\n"
                            "   5  02.11.2008 09:30:59       0       0      1           0\n");
}

// Numbers here are places in the log, not ranks: the best game comes last, as number 5.
TEST_F(Bestenliste, AlleInDerReihenfolgeDesLogs) {
    logMit(FUENF_SPIELE);
    const Lauf lauf = ausfuehren({"--alle", log.string()});
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.aus,
              "Nr.  Spielende            Punkte  Zeilen  Stufe  Fallzeilen\n"
              "  1  29.10.2008 14:05:07     162       3      1          12\n"
              "  2  02.11.2008 09:30:59       0       0      1           0\n"
              "  3  05.01.2009 23:59:60    2250      25      6        1000\n"
              "  4  01.03.2009 08:00:00     162       1      1         112\n"
              "  5  14.07.2010 20:15:30   10150     200      6         150\n");
}

// The default is the best ten; --anzahl takes as many as asked, or as there are. The columns
// widen with their widest value.
TEST_F(Bestenliste, AnzahlBegrenztDieListe) {
    // Game k scores k points, except the twentieth with 2000 * 50 + 20 = 100020. By score the
    // order is 20, then 25 down to 21, then 19, 18, 17, 16, which puts game 16 in tenth place.
    std::vector<Logeintrag> viele;
    for (int k = 1; k <= 25; ++k) {
        Logeintrag eintrag = ZWEITER;
        eintrag.anz_zeilenfall = k;
        eintrag.anz_zeilenweg = k == 20 ? 2000 : 0;  // the twentieth, with three-digit references
        viele.push_back(eintrag);
    }
    logMit(viele);
    const Lauf zehn = ausfuehren({log.string()});
    const Lauf zwei = ausfuehren({"--anzahl", "2", log.string()});
    const Lauf alle = ausfuehren({log.string(), "--anzahl", "1000"});
    EXPECT_EQ(zehn.status, 0);
    // Each count includes the heading: 10 + 1 lines by default, and 25 + 1 where 1000 are asked
    // for but only 25 exist.
    EXPECT_EQ(std::count(zehn.aus.begin(), zehn.aus.end(), '\n'), 11);
    EXPECT_EQ(std::count(alle.aus.begin(), alle.aus.end(), '\n'), 26);
    EXPECT_EQ(zwei.aus,
              "Rang  Spielende            Punkte  Zeilen  Stufe  Fallzeilen\n"
              "   1  02.11.2008 09:30:59  100020    2000      6          20\n"
              "   2  02.11.2008 09:30:59      25       0      1          25\n");
    // The shorter list must be an exact prefix of the longer one, spacing included, so the limit
    // may cut only the tail.
    EXPECT_TRUE(zehn.aus.starts_with(zwei.aus));
    EXPECT_TRUE(
        zehn.aus.ends_with("  10  02.11.2008 09:30:59      16       0      1          16\n"))
        << zehn.aus;
}

// An empty log is a list without games, not an error.
TEST_F(Bestenliste, LeeresLogGibtNurDieUeberschrift) {
    logMit({});
    const Lauf lauf = ausfuehren({log.string()});
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.aus, KOPF_RANG);
}

// The check of a claimed score: every game that reached it, with its rank, or a sentence and 1.
TEST_F(Bestenliste, PruefeFindetSpieleAbDerPunktzahl) {
    logMit(FUENF_SPIELE);
    // Two games have exactly 162 points and both must appear: the limit is inclusive, and only the
    // game with 0 points drops out.
    const Lauf erreicht = ausfuehren({"--pruefe", "162", log.string()});
    EXPECT_EQ(erreicht.status, 0);
    EXPECT_EQ(erreicht.aus, KOPF_RANG +
                                "   1  14.07.2010 20:15:30   10150     200      6         150\n"
                                "   2  05.01.2009 23:59:60    2250      25      6        1000\n"
                                "   3  29.10.2008 14:05:07     162       3      1          12\n"
                                "   4  01.03.2009 08:00:00     162       1      1         112\n");
    const Lauf genau = ausfuehren({"--pruefe", "10150", log.string()});
    EXPECT_EQ(genau.status, 0);
    EXPECT_EQ(std::count(genau.aus.begin(), genau.aus.end(), '\n'), 2);

    // One point above the best score. A missed claim is an answer, not an error, so its sentence
    // goes to standard output and standard error stays empty.
    const Lauf verfehlt = ausfuehren({"--pruefe", "10151", log.string()});
    EXPECT_EQ(verfehlt.status, 1);
    EXPECT_EQ(verfehlt.aus, "Kein Spiel in " + log.string() + " hat 10151 Punkte erreicht.\n");
    EXPECT_EQ(verfehlt.fehler, "");
}

// No log is written or named here, so both options must answer without one.
TEST_F(Bestenliste, HilfeUndVersion) {
    const Lauf hilfe = ausfuehren({"--help"});
    EXPECT_EQ(hilfe.status, 0);
    EXPECT_TRUE(hilfe.aus.starts_with("Aufruf: blokwerk-bestenliste [OPTION]... [DATEI]\n"));
    for (const char* option :
         {"--alle", "--anzahl N", "--json", "--pruefe PUNKTE", "--nur-datei", "--retten"}) {
        EXPECT_NE(hilfe.aus.find(option), std::string::npos) << option;
    }
    const Lauf version = ausfuehren({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.aus, std::string("blokwerk-bestenliste ") + BLOKWERK_VERSION + "\n");
    // The joined text is empty only if both calls left standard error empty.
    EXPECT_EQ(hilfe.fehler + version.fehler, "");
}

}  // namespace
}  // namespace blokwerk::bestenliste
