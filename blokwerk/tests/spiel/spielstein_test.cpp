#include <algorithm>

#include "spieltest_hilfen.hpp"

namespace blokwerk::testing {
namespace {

using SpielsteinAufbau = SpielFixture;

TEST_F(SpielsteinAufbau, LeavesAHiddenGreyOutlinedPieceAgentAndRegistersEveryShape) {
    const zib::Zib& form = spiel().spielstein.form;
    EXPECT_FALSE(form.getvisible());
    EXPECT_EQ(form.getspeed(), zib::Number("max"));
    EXPECT_EQ(form.getborderwidth(), 1);
    EXPECT_EQ(form.getcolor(), zib::ColorValue("gray"));

    const std::vector<std::string> formen = form.getshapes();
    auto bekannt = [&](const std::string& name) {
        return std::find(formen.begin(), formen.end(), name) != formen.end();
    };
    EXPECT_TRUE(bekannt("Segment"));
    for (const std::string& typ : Spielstein::typen) {
        for (int richtung = 0; richtung < 4; ++richtung) {
            EXPECT_TRUE(bekannt(Spielstein::formname(typ, richtung))) << typ << richtung;
        }
    }
}

// The registered outline is what the piece shows: its polygon's corners on the canvas are the
// traced points, moved to the agent's position.
TEST_F(SpielsteinAufbau, APieceShowsItsTracedOutline) {
    naechsteArten("F");
    spiel().spielstein.neu();
    spiel().spielstein.setzen({.x = 4, .y = 10});
    spiel().spielstein.setzen({.richtung = 3});
    spiel().spielstein.form.setvisible(true);

    const auto [x0, y0] = spiel().spielfeld.ursprung;
    const double cx = spiel()._dx() + x0 + 4 * LE, cy = spiel()._dy() - (y0 + 10 * LE);
    long long item = 0;
    for (const zib::tk::Obj& kandidat : spiel().canvas({"find", "all"}).elements()) {
        if (spiel().canvas({"type", kandidat}).str() == "polygon" &&
            spiel().canvas({"itemcget", kandidat, "-fill"}).str() == "#ee82ee") {  // violet
            item = kandidat.toInt();
        }
    }
    ASSERT_NE(item, 0) << "no violet piece on the canvas";
    std::vector<double> erwartet;
    for (const auto& [px, py] : Spielstein::steinform(Spielstein::strukturen.at("F")[3])) {
        erwartet.push_back(cx + px);
        erwartet.push_back(cy + py);
    }
    std::vector<double> gezeigt;
    for (const zib::tk::Obj& wert : spiel().canvas({"coords", item}).elements()) {
        gezeigt.push_back(wert.toDouble());
    }
    EXPECT_EQ(gezeigt, erwartet);
}

}  // namespace
}  // namespace blokwerk::testing
