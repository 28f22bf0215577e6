#include <new>

#include "spieltest_hilfen.hpp"

namespace blokwerk::testing {
namespace {

using zib::testing::Pixel;
using zib::testing::pixelAt;

// The game makes its board before its window exists: the board alone opens nothing.
TEST(SpielfeldOhneFenster, TouchesNoWindowWhenMade) {
    ASSERT_EQ(zib::tk::App::live(), nullptr);
    // Storage for the game it belongs to, which is not made here: the board only keeps it.
    alignas(Blokwerk) static unsigned char spielplatz[sizeof(Blokwerk)];
    Spielfeld feld(*std::launder(reinterpret_cast<Blokwerk*>(spielplatz)), 10, 22);
    EXPECT_EQ(zib::tk::App::live(), nullptr);
    EXPECT_EQ(feld.spaltenzahl, 10);
    EXPECT_EQ(feld.zeilenzahl, 22);
    ASSERT_EQ(feld.zelle.size(), 22u);
    for (const Spielfeld::Zeile& zeile : feld.zelle) {
        ASSERT_EQ(zeile.size(), 10u);
        for (const auto& zelle : zeile) {
            EXPECT_FALSE(zelle);
        }
    }
}

class SpielfeldTest : public SpielFixture {
  protected:
    // The pixel a person sees at a pool point.
    Pixel bei(double x, double y) {
        return pixelAt(spiel(), static_cast<int>(spiel()._dx() + x),
                       static_cast<int>(spiel()._dy() - y));
    }
    // Builds the board from rows given top first, "X" a segment; row 0 is the last text.
    void aufbauen(const std::vector<std::string>& zeilen) {
        const int unterste = static_cast<int>(zeilen.size()) - 1;
        for (int i = 0; i <= unterste; ++i) {
            for (int c = 0; c < 10; ++c) {
                if (zeilen[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] == 'X') {
                    belegen(c, unterste - i, i % 2 ? "blue" : "yellow");
                }
            }
        }
    }
    // Ends every segment and empties the grid, for the next case.
    void abraeumen() {
        for (auto& zeile : spiel().spielfeld.zelle) {
            for (auto& zelle : zeile) {
                if (zelle) {
                    zelle->exit();
                }
            }
        }
        spiel().spielfeld.leeren();
    }
    // The top rows of the board, as many as `anzahl`, top first.
    std::vector<std::string> oben(std::size_t anzahl) {
        const std::vector<std::string> alle = brett();
        return {alle.end() - static_cast<std::ptrdiff_t>(anzahl), alle.end()};
    }
};

constexpr Pixel schwarz{0, 0, 0};
constexpr Pixel dunkelrot{0x8b, 0, 0};
constexpr Pixel hintergrund{0xbb, 0xbb, 0xbb};

TEST_F(SpielfeldTest, DrawsABlackBoardWithADarkRedFrameWhereTheCellsAre) {
    EXPECT_EQ(spiel().spielfeld.ursprung, (std::pair<int, int>{-70, -164}));
    // Inside, on the frame (bottom, right, top, left), and just outside it.
    for (auto [x, y] : {std::pair{-60, -150}, {0, 0}, {60, 130}, {-69, 143}}) {
        EXPECT_EQ(bei(x, y), schwarz) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{0, -164}, {70, 0}, {0, 144}, {-70, 0}}) {
        EXPECT_EQ(bei(x, y), dunkelrot) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{0, -166}, {72, 0}, {0, 146}, {-72, 0}}) {
        EXPECT_EQ(bei(x, y), hintergrund) << x << "," << y;
    }
}

TEST_F(SpielfeldTest, ASegmentCoversExactlyItsCell) {
    belegen(3, 5, "blue");
    const zib::Zib& segment = *spiel().spielfeld.zelle[5][3];
    EXPECT_EQ(segment.getcolor(), zib::ColorValue("gray"));
    EXPECT_EQ(segment.getborderwidth(), 1);
    EXPECT_EQ(segment.getshape(), "Segment");

    const int links = -70 + 3 * LE, unten = -164 + 5 * LE;  // the cell's lower-left corner
    constexpr Pixel blau{0, 0, 0xff};
    // Just inside each corner of the cell, past the grey outline, and just outside it.
    for (auto [dx, dy] : {std::pair{2, 2}, {LE - 2, 2}, {2, LE - 2}, {LE - 2, LE - 2}}) {
        EXPECT_EQ(bei(links + dx, unten + dy), blau) << dx << "," << dy;
    }
    for (auto [dx, dy] : {std::pair{-2, 7}, {LE + 2, 7}, {7, -2}, {7, LE + 2}}) {
        EXPECT_EQ(bei(links + dx, unten + dy), schwarz) << dx << "," << dy;
    }
    pruefeGitterGleichLeinwand();
}

struct Raeumfall {
    const char* name;
    std::vector<std::string> vorher;  // the top rows first; the last one is row 0
    std::vector<std::string> nachher;
    int geraeumt;
};

// A board of 22 rows: the top row, 20 rows alike, and the bottom row.
std::vector<std::string> hoch(const std::string& oberste, const std::string& mitte,
                              const std::string& unterste) {
    std::vector<std::string> zeilen{oberste};
    zeilen.insert(zeilen.end(), 20, mitte);
    zeilen.push_back(unterste);
    return zeilen;
}

TEST_F(SpielfeldTest, ClearsFullRowsAndMovesTheRowsAboveDown) {
    const std::string voll = "XXXXXXXXXX", leer = "..........", luecke = "X.XXXXXXXX";
    const std::vector<Raeumfall> faelle = {
        {"a landing that completes no row",
         {"....X.....", "XXXX.XXXXX"},
         {"....X.....", "XXXX.XXXXX"},
         0},
        {"two full rows on top of each other",
         {"..XX......", voll, voll, "X.X.X.X.X."},
         {leer, leer, "..XX......", "X.X.X.X.X."},
         2},
        {"a full row above a partly filled one",
         {".X........", voll, "XXXXX.XXXX"},
         {leer, ".X........", "XXXXX.XXXX"},
         1},
        {"a stack up to the top row", hoch(luecke, luecke, voll), hoch(leer, luecke, luecke), 1},
        {"a full top row is not examined", hoch(voll, luecke, luecke), hoch(voll, luecke, luecke),
         0},
        {"a full top row is cleared once it has moved down", hoch(voll, luecke, voll),
         [&] {
             std::vector<std::string> zeilen = hoch(leer, luecke, luecke);
             zeilen[1] = leer;
             return zeilen;
         }(),
         2},
    };
    for (const Raeumfall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        aufbauen(fall.vorher);
        const int vorher = spiel().anz_zeilenweg;
        spiel().spielfeld.zeilencheck();
        EXPECT_EQ(oben(fall.nachher.size()), fall.nachher);
        EXPECT_EQ(spiel().anz_zeilenweg - vorher, fall.geraeumt);
        pruefeGitterGleichLeinwand();
        abraeumen();
    }
}

TEST_F(SpielfeldTest, EveryFifthClearedRowShortensTheFallIntervalDownTo40) {
    std::vector<int> wartezeiten;
    for (int zeile = 0; zeile < 32; ++zeile) {
        aufbauen({"XXXXXXXXXX"});
        spiel().spielfeld.zeilencheck();
        wartezeiten.push_back(spiel().wartezeit);
    }
    std::vector<int> erwartet;
    for (int geraeumt = 1; geraeumt <= 32; ++geraeumt) {
        erwartet.push_back(std::max(240 - 40 * (geraeumt / 5), 40));
    }
    EXPECT_EQ(wartezeiten, erwartet);
    EXPECT_EQ(spiel().anz_zeilenweg, 32);
    pruefeGitterGleichLeinwand();
}

// With the real pauses: the cells of a full row turn light grey one by one, in column order,
// each before it vanishes.
TEST_F(SpielfeldTest, AFullRowTurnsLightGreyCellByCellBeforeItVanishes) {
    aufbauen({"XXXXXXXXXX"});
    std::vector<zib::Zib> zeile;
    for (const auto& zelle : spiel().spielfeld.zelle[0]) {
        zeile.push_back(*zelle);
    }
    std::vector<std::vector<std::string>> gesehen;  // at each pause, each cell's fill or "gone"
    beiPause_ = [&](const zib::Zib& agent, double ms) {
        std::vector<std::string> farben;
        for (zib::Zib& zelle : zeile) {
            bool lebt = true;
            try {
                zelle.getx();
            } catch (const zib::ZibError&) {
                lebt = false;
            }
            farben.push_back(lebt ? zib::Color::toRGBstr(zelle.getbodycolor()) : "gone");
        }
        gesehen.push_back(farben);
        agent.wait(ms);  // the real busy wait
    };
    spiel().spielfeld.zeilencheck();
    ASSERT_EQ(gesehen.size(), 10u);
    EXPECT_EQ(pausen_, std::vector<double>(10, 60.0));
    for (std::size_t pause = 0; pause < 10; ++pause) {
        for (std::size_t spalte = 0; spalte < 10; ++spalte) {
            const std::string erwartet = spalte < pause    ? "gone"
                                         : spalte == pause ? "#d3d3d3"   // lightgray
                                                           : "#ffff00";  // yellow, as built
            EXPECT_EQ(gesehen[pause][spalte], erwartet)
                << "pause " << pause << ", column " << spalte;
        }
    }
    pruefeGitterGleichLeinwand();
}

}  // namespace
}  // namespace blokwerk::testing
