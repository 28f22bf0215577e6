#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "blokwerk/spiellog.hpp"
#include "spieltest_hilfen.hpp"

namespace blokwerk::testing {
namespace {

class SpielTest : public SpielFixture {
  protected:
    Spielstein& stein() { return spiel().spielstein; }

    // Presses "Spielstart"; the first piece is then falling with the keys on.
    void starten(const std::string& arten) {
        naechsteArten(arten);
        ASSERT_TRUE(knopfDruecken("Spielstart"));
    }
    // The fall timer is stopped, so that a test can make each fall step itself.
    void fallAnhalten() { spiel().listen("<Timer>"); }
    bool tastenAn() {
        return !spiel().app()->call({"bind", spiel().path(), "<Right>"}).str().empty();
    }
    std::string logInhalt() {
        std::ifstream datei("blokwerk.log", std::ios::binary);
        return {std::istreambuf_iterator<char>(datei), {}};
    }
    // Every text on the canvas, in the order the canvas holds them.
    std::vector<std::string> texte() {
        std::vector<std::string> gefunden;
        for (const zib::tk::Obj& item : spiel().canvas({"find", "all"}).elements()) {
            if (spiel().canvas({"type", item}).str() == "text") {
                gefunden.push_back(text(item.toInt()));
            }
        }
        return gefunden;
    }
    // Score and level as shown: the last two texts.
    std::pair<std::string, std::string> anzeige() {
        const std::vector<std::string> alle = texte();
        return {alle.at(alle.size() - 2), alle.back()};
    }
};

TEST_F(SpielTest, AWholeGameFromStartToTheLogAndBackToTheStartButton) {
    EXPECT_EQ(knoepfe(), std::vector<std::string>{"Spielstart"});
    std::pair<std::string, std::string> beimErstenStein;
    std::string stufenfarbe;
    beiPause_ = [&](const zib::Zib&, double ms) {
        if (ms == 500 && beimErstenStein.first.empty()) {
            beimErstenStein = anzeige();
            stufenfarbe = textfarbe(spiel().anzeiger.getlastitem());
        }
    };
    starten("A");  // squares only: they stack two rows a piece in columns 4 and 5
    EXPECT_EQ(beimErstenStein, (std::pair<std::string, std::string>{"0000", "1"}));
    EXPECT_EQ(stufenfarbe, zib::Color::toRGBstr("darkgreen"));
    EXPECT_TRUE(knoepfe().empty());
    EXPECT_TRUE(tastenAn());
    spiel().wartezeit = 1;  // the rest of the game at full speed

    ASSERT_TRUE(laufenBis([&] { return !knoepfe().empty(); })) << "the game did not end";
    EXPECT_EQ(knoepfe(), std::vector<std::string>{"Spiel beendet!"});
    EXPECT_FALSE(tastenAn());
    EXPECT_EQ(wartendeZeitgeber(), 0);
    for (int zeile = 0; zeile < 22; ++zeile) {
        EXPECT_TRUE(spiel().spielfeld.zelle[zeile][4] && spiel().spielfeld.zelle[zeile][5])
            << "row " << zeile;
    }
    pruefeGitterGleichLeinwand();
    EXPECT_EQ(anzeige(), (std::pair<std::string, std::string>{"0000", "1"}));
    const auto eintraege = Spiellog::lesen("blokwerk.log");
    ASSERT_TRUE(eintraege);
    ASSERT_EQ(eintraege->size(), 1u);
    EXPECT_EQ(eintraege->at(0).anz_zeilenfall, 0);
    EXPECT_EQ(eintraege->at(0).anz_zeilenweg, 0);
    const std::string ersterLog = logInhalt();

    ASSERT_TRUE(knopfDruecken("Spiel beendet!"));
    EXPECT_EQ(knoepfe(), std::vector<std::string>{"Spielstart"});
    EXPECT_EQ(brett(), std::vector<std::string>(22, ".........."));
    pruefeGitterGleichLeinwand();
    EXPECT_EQ(anzeige(), (std::pair<std::string, std::string>{"0000", "1"}))
        << "the last game's score stays until the next one starts";

    starten("B");
    spiel().wartezeit = 1;
    ASSERT_TRUE(laufenBis([&] { return !knoepfe().empty(); })) << "the second game did not end";
    const std::string zweiterLog = logInhalt();
    const auto beide = Spiellog::lesen("blokwerk.log");
    ASSERT_TRUE(beide);
    EXPECT_EQ(beide->size(), 2u);
    EXPECT_EQ(beide->at(0), eintraege->at(0));
    EXPECT_EQ(zweiterLog.substr(0, ersterLog.size() - 1), ersterLog.substr(0, ersterLog.size() - 1))
        << "the first record's bytes stay as they were";
}

TEST_F(SpielTest, EachKindAppearsAtColumnFourWithItsTopCellInTheTopRow) {
    const std::map<std::string, int> spawnzeile = {{"A", 21}, {"B", 19}, {"C", 20}, {"D", 20},
                                                   {"E", 20}, {"F", 20}, {"G", 20}};
    std::vector<std::pair<int, int>> gesehen;
    beiPause_ = [&](const zib::Zib&, double) { gesehen.push_back({stein().x, stein().y}); };
    for (const auto& [typ, zeile] : spawnzeile) {
        gesehen.clear();
        naechsteArten(typ);
        spiel().lauschen(false);
        fallAnhalten();
        spiel().neuerstein();
        ASSERT_EQ(gesehen.size(), 1u) << typ;
        EXPECT_EQ(gesehen[0], (std::pair<int, int>{4, zeile})) << typ;
        EXPECT_EQ(stein().y, zeile - 1) << typ << ": one fall step at once";
    }
}

TEST_F(SpielTest, TurnsThatDoNotFitOrChangeNothingLeaveThePieceAsItWas) {
    starten("A");
    fallAnhalten();
    const Spielstein::Struktur vorher = stein().struktur;
    EXPECT_EQ(stein().setzen({.richtung = 1}), std::nullopt) << "all four squares are the same";
    taste("Up");
    taste("Down");
    EXPECT_EQ(stein().struktur, vorher);
    EXPECT_EQ(stein().richtung, 0);

    naechsteArten("B");
    stein().neu();
    for (int spalte : {0, 8, 9}) {
        ASSERT_EQ(stein().setzen({.x = spalte, .y = 10}), true);
        taste("Up");
        taste("Down");
        EXPECT_EQ(stein().richtung, 0) << "a vertical line at column " << spalte;
    }
    stein().setzen({.x = 4});
    taste("Up");
    EXPECT_EQ(stein().richtung, 1) << "with room around it the line turns";
    taste("Down");
    EXPECT_EQ(stein().richtung, 0);
}

// Against the right wall every kind in every orientation stays where it is when moved Right, and
// the game reads and writes no cell beyond the board: the grid gets a guard column past the
// right wall, empty, as a cell beyond the board would look to a read that did not check the
// edge. A piece that moved into it, or a landing that filled it, shows.
TEST_F(SpielTest, APieceAtTheRightWallStaysWhenMovedRight) {
    starten("A");
    fallAnhalten();
    Spielfeld& feld = spiel().spielfeld;
    for (Spielfeld::Zeile& zeile : feld.zelle) {
        zeile.emplace_back();
    }
    for (const std::string& typ : Spielstein::typen) {
        for (int richtung = 0; richtung < 4; ++richtung) {
            SCOPED_TRACE(Spielstein::formname(typ, richtung));
            naechsteArten(typ);
            stein().neu();
            const Spielstein::Struktur& form = Spielstein::strukturen.at(typ)[richtung];
            int rechts = 0;
            for (const auto& [spalte, zeile] : form) {
                rechts = std::max(rechts, spalte);
            }
            const int wand = feld.spaltenzahl - 1 - rechts;
            ASSERT_EQ(stein().setzen({.x = wand, .y = 10, .richtung = richtung}), true);
            const Spielstein::Struktur anDerWand = stein().struktur;
            taste("Right");
            EXPECT_EQ(stein().x, wand);
            EXPECT_EQ(stein().struktur, anDerWand);
        }
    }
    taste("space");  // the last one lands at the wall
    for (Spielfeld::Zeile& zeile : feld.zelle) {
        ASSERT_EQ(zeile.size(), static_cast<std::size_t>(feld.spaltenzahl) + 1);
        EXPECT_FALSE(zeile.back()) << "a cell beyond the right wall was filled";
        zeile.pop_back();
    }
    EXPECT_EQ(brett().front().size(), static_cast<std::size_t>(feld.spaltenzahl));
    pruefeGitterGleichLeinwand();
}

TEST_F(SpielTest, AHardDropCountsTheRowsItFallsAndLandsThePiece) {
    starten("A");
    fallAnhalten();
    stein().setzen({.y = 11});
    taste("space");
    EXPECT_EQ(spiel().anz_zeilenfall, 10);
    EXPECT_TRUE(spiel().spielfeld.zelle[0][4] && spiel().spielfeld.zelle[1][5]);

    // The next square rests on the first one: it cannot drop at all and lands where it is.
    fallAnhalten();
    stein().setzen({.y = 3});
    taste("space");
    EXPECT_EQ(spiel().anz_zeilenfall, 10);
    EXPECT_TRUE(spiel().spielfeld.zelle[3][4] && spiel().spielfeld.zelle[2][5]);
    pruefeGitterGleichLeinwand();
}

TEST_F(SpielTest, AKeyDuringAFallStepRunsRightAfterItAndOnlyTheLastOfTwo) {
    starten("C");
    fallAnhalten();
    const int x = stein().x, y = stein().y;
    tasteEinreihen("Right");
    stein().fallen();  // the keys arrive at the move's first update
    EXPECT_EQ(stein().y, y - 1);
    EXPECT_EQ(stein().x, x + 1);
    EXPECT_FALSE(stein().aktionspuffer);
    EXPECT_EQ(wartendeZeitgeber(), 1);

    fallAnhalten();
    tasteEinreihen("Left");
    tasteEinreihen("Up");
    stein().fallen();
    EXPECT_EQ(stein().y, y - 2);
    EXPECT_EQ(stein().x, x + 1) << "the first key was replaced";
    EXPECT_EQ(stein().richtung, 1);
}

TEST_F(SpielTest, ARestingPieceMovesUntilTheNextFallStepLandsIt) {
    starten("A");
    fallAnhalten();
    stein().setzen({.y = 1});  // on the floor
    taste("Right");
    EXPECT_EQ(stein().x, 5);
    fallAnhalten();
    EXPECT_TRUE(spiel().spielfeld.frei(5, 0));
    stein().fallen();
    EXPECT_TRUE(spiel().spielfeld.zelle[0][5] && spiel().spielfeld.zelle[1][6])
        << "landed where it was moved to";
}

TEST_F(SpielTest, ABlockedFirstStepLandsAtOnceAndAFullColumnEndsTheGame) {
    for (int zeile = 0; zeile < 20; ++zeile) {
        belegen(4, zeile);
        belegen(5, zeile);
    }
    starten("A");  // fits at row 21 only, lands at once, and the next square fits nowhere
    EXPECT_EQ(knoepfe(), std::vector<std::string>{"Spiel beendet!"});
    EXPECT_FALSE(tastenAn());
    EXPECT_EQ(wartendeZeitgeber(), 0);
    EXPECT_TRUE(spiel().spielfeld.zelle[21][4] && spiel().spielfeld.zelle[20][5]);
    const auto eintraege = Spiellog::lesen("blokwerk.log");
    ASSERT_TRUE(eintraege);
    EXPECT_EQ(eintraege->size(), 1u);

    // Keys after the end change nothing.
    const std::vector<std::string> ende = brett();
    for (const char* name : {"Right", "Left", "Up", "Down", "space"}) {
        taste(name);
    }
    EXPECT_EQ(brett(), ende);
    EXPECT_EQ(knoepfe(), std::vector<std::string>{"Spiel beendet!"});
    EXPECT_EQ(Spiellog::lesen("blokwerk.log")->size(), 1u);
}

TEST_F(SpielTest, ANewPieceGoesBelowOccupiedCellsWhenOnlyALowerRowFits) {
    belegen(5, 21);
    belegen(5, 20);
    std::vector<int> spawnzeilen;
    beiPause_ = [&](const zib::Zib&, double) { spawnzeilen.push_back(stein().y); };
    starten("A");
    EXPECT_EQ(spawnzeilen, std::vector<int>{19});
}

TEST_F(SpielTest, TheScoreboardShowsScoreAndLevelInTheLevelsColour) {
    struct Fall {
        int zeilenfall, zeilenweg;
        std::string punkte, stufe, farbe;
    };
    const std::vector<Fall> faelle = {
        {0, 0, "0000", "1", "darkgreen"},    {7, 4, "0207", "1", "darkgreen"},
        {0, 5, "0250", "2", "lightgreen"},   {0, 24, "1200", "5", "orange"},
        {0, 25, "1250", "6", "red"},         {0, 40, "2000", "6", "red"},
        {9999, 0, "9999", "1", "darkgreen"}, {0, 200, "10000", "6", "red"},
    };
    // Before the first score: the two labels and two empty placeholders.
    EXPECT_EQ(texte(), (std::vector<std::string>{"Punktestand:", "Spielstufe:", "", ""}));
    for (const Fall& fall : faelle) {
        spiel().anz_zeilenfall = fall.zeilenfall;
        spiel().anz_zeilenweg = fall.zeilenweg;
        spiel().spielstand();
        EXPECT_EQ(texte(), (std::vector<std::string>{"Punktestand:", "Spielstufe:", fall.punkte,
                                                     fall.stufe}));
        EXPECT_EQ(textfarbe(spiel().anzeiger.getlastitem()), zib::Color::toRGBstr(fall.farbe));
        EXPECT_EQ(spiel().anzeiger.getcolor(), zib::ColorValue("black"));
    }
}

}  // namespace
}  // namespace blokwerk::testing

namespace blokwerk::testing {
namespace {

// Thousands of keys, the five of the game and others, while pieces fall on the real timer,
// land and clear rows. The test looks at the game between events, as a person's eye would.
TEST_F(SpielTest, AStormOfKeysNeverBreaksTheGridOrLeaksAgentsItemsOrTimers) {
    const char* umfang = std::getenv("BLOKWERK_STURM_TASTEN");
    const int tasten = umfang ? std::atoi(umfang) : 3000;
    std::mt19937 zufall(20261215);
    const std::vector<std::string> namen = {"Right", "Left", "Up",     "Down", "space",
                                            "Right", "Left", "Return", "a",    "Escape"};
    ::testing::internal::CaptureStderr();
    std::uniform_int_distribution<int> art(0, 6);
    arten_.clear();
    for (int i = 0; i < 5000; ++i) {
        arten_.push_back(art(zufall));
    }
    ASSERT_TRUE(knopfDruecken("Spielstart"));
    int spiele = 1, geraeumt = 0;
    std::size_t meisteItems = 0;
    for (int i = 0; i < tasten; ++i) {
        tasteEinreihen(namen[zufall() % namen.size()]);
        if (i % 4 == 0) {
            laufenBis([] { return false; }, 2);
        }
        if (knopfDruecken("Spiel beendet!")) {
            geraeumt += spiel().anz_zeilenweg;
            ++spiele;
            ASSERT_TRUE(knopfDruecken("Spielstart"));
        }
        if (i % 100 == 0) {
            pruefeGitterGleichLeinwand();
            EXPECT_LE(wartendeZeitgeber(), 1) << "after key " << i;
            meisteItems = std::max(meisteItems, spiel().canvas({"find", "all"}).elements().size());
        }
    }
    geraeumt += spiel().anz_zeilenweg;
    pruefeGitterGleichLeinwand();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The background, the board, four texts, the piece, a button and at most 220 cells.
    EXPECT_LE(meisteItems, 8u + 220u);
    RecordProperty("spiele", spiele);
    RecordProperty("geraeumte_zeilen", geraeumt);
    EXPECT_GT(spiele + geraeumt, 1) << "the storm neither ended a game nor cleared a row";
}

// Closing the window ends the program in any state: no error, no record of an unfinished
// game. The test runs the game's event loop as the program does.
class SchliessenTest : public SpielTest {
  protected:
    void schliessen() { zib::testing::sendCloseRequest(*spiel().app(), "."); }
    void spielenBisGeschlossen(std::function<void()> zuerst) {
        ::testing::internal::CaptureStderr();
        zib::testing::Watchdog wache(*spiel().app(), 60000);
        zib::tk::Command start = zib::testing::afterIdle(*spiel().app(), std::move(zuerst));
        EXPECT_NO_THROW(spiel().ready());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(spiel().fensterOffen());
        EXPECT_FALSE(std::filesystem::exists("blokwerk.log"));
    }
};

TEST_F(SchliessenTest, DuringTheSpawnPause) {
    beiPause_ = [&](const zib::Zib& agent, double ms) {
        schliessen();
        agent.wait(ms);
    };
    spielenBisGeschlossen([&] { knopfDruecken("Spielstart"); });
    EXPECT_EQ(pausen_, std::vector<double>{500});
}

TEST_F(SchliessenTest, DuringTheRowClearing) {
    for (int spalte : {0, 1, 2, 3, 6, 7, 8, 9}) {
        belegen(spalte, 0);
    }
    beiPause_ = [&](const zib::Zib&, double ms) {
        if (ms == 60) {
            schliessen();
        }
    };
    spielenBisGeschlossen([&] {
        knopfDruecken("Spielstart");
        tasteEinreihen("space");
    });
    // The request reaches the window at the next update of the animation.
    ASSERT_GE(pausen_.size(), 2u);
    EXPECT_EQ(pausen_[1], 60);
    EXPECT_LT(pausen_.size(), 1u + 10u) << "the clearing went on after the window had gone";
}

TEST_F(SchliessenTest, DuringAHardDrop) {
    spielenBisGeschlossen([&] {
        knopfDruecken("Spielstart");
        // The key waits at the head of Tk's queue; the request comes in at the drop's first
        // update.
        schliessen();
        tasteEinreihen("space");
    });
    EXPECT_EQ(pausen_, std::vector<double>{500}) << "the drop never reached the next piece";
}

}  // namespace
}  // namespace blokwerk::testing
