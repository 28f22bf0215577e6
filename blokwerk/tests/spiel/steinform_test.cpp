#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "blokwerk/spielstein.hpp"

// The outlines are a pure function of the cell lists: no window is needed.
namespace blokwerk {
namespace {

using Punkte = Spielstein::Punkte;

// Each outline, traced by hand from the catalogue (shape coordinates, y pointing down).
const std::map<std::string, Punkte> umrisse = {
    {"A0", {{28, -14}, {0, -14}, {0, 14}, {28, 14}, {28, -14}}},
    {"A1", {{28, -14}, {0, -14}, {0, 14}, {28, 14}, {28, -14}}},
    {"A2", {{28, -14}, {0, -14}, {0, 14}, {28, 14}, {28, -14}}},
    {"A3", {{28, -14}, {0, -14}, {0, 14}, {28, 14}, {28, -14}}},
    {"B0", {{0, -42}, {0, 14}, {14, 14}, {14, -42}, {0, -42}}},
    {"B1", {{-14, 0}, {42, 0}, {42, -14}, {-14, -14}}},
    {"B2", {{0, -42}, {0, 14}, {14, 14}, {14, -42}, {0, -42}}},
    {"B3", {{-14, 0}, {42, 0}, {42, -14}, {-14, -14}}},
    {"C0", {{0, -28}, {0, 14}, {14, 14}, {14, 0}, {28, 0}, {28, -14}, {14, -14}, {14, -28}}},
    {"C1", {{-14, 0}, {28, 0}, {28, -14}, {14, -14}, {14, -28}, {0, -28}, {0, -14}, {-14, -14}}},
    {"C2", {{14, -28}, {14, 14}, {0, 14}, {0, 0}, {-14, 0}, {-14, -14}, {0, -14}, {0, -28}}},
    {"C3", {{-14, -14}, {28, -14}, {28, 0}, {14, 0}, {14, 14}, {0, 14}, {0, 0}, {-14, 0}}},
    {"D0", {{-14, -14}, {0, -14}, {0, 14}, {14, 14}, {14, -28}, {-14, -28}}},
    {"D1", {{0, 14}, {0, 0}, {28, 0}, {28, -14}, {-14, -14}, {-14, 14}}},
    {"D2", {{0, -28}, {0, 14}, {28, 14}, {28, 0}, {14, 0}, {14, -28}}},
    {"D3", {{-14, 0}, {28, 0}, {28, -28}, {14, -28}, {14, -14}, {-14, -14}}},
    {"E0", {{0, -28}, {0, 14}, {14, 14}, {14, -14}, {28, -14}, {28, -28}, {0, -28}}},
    {"E1", {{0, -28}, {-14, -28}, {-14, 0}, {28, 0}, {28, -14}, {0, -14}}},
    {"E2", {{0, -28}, {0, 0}, {-14, 0}, {-14, 14}, {14, 14}, {14, -28}}},
    {"E3", {{-14, 0}, {14, 0}, {14, 14}, {28, 14}, {28, -14}, {-14, -14}}},
    {"F0", {{14, -14}, {0, -14}, {0, 14}, {14, 14}, {14, 0}, {28, 0}, {28, -28}, {14, -28}}},
    {"F1", {{-14, -14}, {0, -14}, {0, 0}, {28, 0}, {28, -14}, {14, -14}, {14, -28}, {-14, -28}}},
    {"F2", {{0, 14}, {0, 0}, {14, 0}, {14, -28}, {0, -28}, {0, -14}, {-14, -14}, {-14, 14}}},
    {"F3",
     {{-14, -14}, {14, -14}, {14, 0}, {28, 0}, {28, 14}, {0, 14}, {0, 0}, {-14, 0}, {-14, -14}}},
    {"G0", {{0, -28}, {0, 0}, {14, 0}, {14, 14}, {28, 14}, {28, -14}, {14, -14}, {14, -28}}},
    {"G1", {{-14, 0}, {14, 0}, {14, -14}, {28, -14}, {28, -28}, {0, -28}, {0, -14}, {-14, -14}}},
    {"G2", {{0, -14}, {14, -14}, {14, 14}, {0, 14}, {0, 0}, {-14, 0}, {-14, -28}, {0, -28}}},
    {"G3",
     {{28, -14}, {0, -14}, {0, 0}, {-14, 0}, {-14, 14}, {14, 14}, {14, 0}, {28, 0}, {28, -14}}},
};

// The area a closed polygon encloses (shoelace formula); a repeated closing point adds nothing.
long long flaeche(const Punkte& punkte) {
    long long doppelt = 0;
    for (std::size_t i = 0; i < punkte.size(); ++i) {
        const auto& [x1, y1] = punkte[i];
        const auto& [x2, y2] = punkte[(i + 1) % punkte.size()];
        doppelt += static_cast<long long>(x1) * y2 - static_cast<long long>(x2) * y1;
    }
    return std::llabs(doppelt) / 2;
}

// Corners: distinct points where the outline really turns.
std::size_t ecken(const Punkte& punkte) {
    return std::set<std::pair<int, int>>(punkte.begin(), punkte.end()).size();
}

// Every step of the outline runs along an axis, and the outline comes back to its start.
bool achsenparallelGeschlossen(const Punkte& punkte) {
    for (std::size_t i = 0; i < punkte.size(); ++i) {
        const auto& p = punkte[i];
        const auto& q = punkte[(i + 1) % punkte.size()];
        if (p.first != q.first && p.second != q.second) {
            return false;
        }
    }
    return true;
}

TEST(Steinform, EveryOutlineEqualsTheTracedTablePointForPoint) {
    for (const std::string& typ : Spielstein::typen) {
        for (int richtung = 0; richtung < 4; ++richtung) {
            const std::string name = Spielstein::formname(typ, richtung);
            EXPECT_EQ(Spielstein::steinform(Spielstein::strukturen.at(typ)[richtung]),
                      umrisse.at(name))
                << name;
        }
    }
}

TEST(Steinform, EveryOutlineEnclosesFourCellsWithTheCornersOfItsKind) {
    const std::map<char, std::size_t> eckenJeArt = {{'A', 4}, {'B', 4}, {'C', 8}, {'D', 6},
                                                    {'E', 6}, {'F', 8}, {'G', 8}};
    // Exactly these end on their first point again: their corner walk starts one vertex early.
    const std::set<std::string> wiederholt = {"A0", "A1", "A2", "A3", "B0", "B2", "E0", "F3", "G3"};
    for (const std::string& typ : Spielstein::typen) {
        for (int richtung = 0; richtung < 4; ++richtung) {
            const std::string name = Spielstein::formname(typ, richtung);
            const Punkte umriss = Spielstein::steinform(Spielstein::strukturen.at(typ)[richtung]);
            EXPECT_EQ(flaeche(umriss), 4 * 14 * 14) << name;
            EXPECT_EQ(ecken(umriss), eckenJeArt.at(typ[0])) << name;
            EXPECT_TRUE(achsenparallelGeschlossen(umriss)) << name;
            EXPECT_EQ(umriss.front() == umriss.back(), wiederholt.contains(name)) << name;
        }
    }
    EXPECT_EQ(Spielstein::steinform(Spielstein::strukturen.at("B")[1]).size(), 4u);
    EXPECT_EQ(Spielstein::steinform(Spielstein::strukturen.at("B")[3]).size(), 4u);
}

// A cell list that is in no table still gives its own outline: the outline is traced, not
// looked up.
TEST(Steinform, TracesALayoutThatIsInNoTable) {
    Spielstein::Struktur strukt = Spielstein::strukturen.at("B")[0];  // a vertical line
    strukt[1] = {1, 1};  // its top cell moved beside the next one: an L in an order of its own
    const Punkte umriss = Spielstein::steinform(strukt);
    EXPECT_EQ(flaeche(umriss), 4 * 14 * 14);
    EXPECT_TRUE(achsenparallelGeschlossen(umriss));
    EXPECT_EQ(ecken(umriss), 6u);
    EXPECT_EQ(umriss, umrisse.at("E0")) << "the same cells as \"E\" in orientation 0";

    const Punkte quadrat = Spielstein::steinform({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    EXPECT_EQ(flaeche(quadrat), 4 * 14 * 14);
    EXPECT_EQ(ecken(quadrat), 4u);
}

}  // namespace
}  // namespace blokwerk
