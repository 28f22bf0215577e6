#include "blokwerk/spielfeld.hpp"

#include <algorithm>

#include "blokwerk/blokwerk.hpp"
#include "halbieren.hpp"

namespace blokwerk {

namespace {

bool leer(const Spielfeld::Zeile& zeile) {
    return std::none_of(zeile.begin(), zeile.end(), [](const auto& feld) { return feld; });
}

bool voll(const Spielfeld::Zeile& zeile) {
    return std::all_of(zeile.begin(), zeile.end(), [](const auto& feld) { return feld; });
}

}  // namespace

Segment::Segment(Blokwerk& spiel, const zib::ColorValue& farbe, std::optional<int> x,
                 std::optional<int> y)
    : zib::Zib(spiel, false), spiel(&spiel) {
    setspeed("max");
    setshape("Segment");
    setbodycolor(farbe);
    setborderwidth(1);
    setcolor("gray");
    if (x && y) {
        const auto [x0, y0] = spiel.spielfeld.ursprung;
        // The square hangs down from the agent's position: one row higher covers row y.
        setpos({x0 + *x * LE, y0 + (*y + 1) * LE});
        setvisible(true);
    }
}

Spielfeld::Spielfeld(Blokwerk& spiel, int spalten, int zeilen)
    : spiel(spiel), spaltenzahl(spalten), zeilenzahl(zeilen) {
    leeren();
}

void Spielfeld::leeren() {
    zelle.assign(static_cast<std::size_t>(zeilenzahl),
                 Zeile(static_cast<std::size_t>(spaltenzahl)));
}

bool Spielfeld::frei(int spalte, int zeile) const {
    if (spalte < 0 || zeile < 0 || spalte >= spaltenzahl || zeile >= zeilenzahl) {
        return false;
    }
    return !zelle[static_cast<std::size_t>(zeile)][static_cast<std::size_t>(spalte)];
}

void Spielfeld::zeichnen() {
    zib::Zib stift(spiel, false);
    stift.setspeed("max");
    stift.setwidth(1);
    stift.setfillcolor("black");
    const int breite = spaltenzahl * LE;
    const int hoehe = zeilenzahl * LE;
    ursprung = {halbAbgerundet(-breite), halbAbgerundet(-hoehe) - 10};
    stift.setpos({ursprung.first, ursprung.second});
    stift.setfill(true);
    stift.setcolor("darkred");
    // Drawn by the pen's own moves, so that the closed figure becomes one filled polygon.
    for (int runde = 0; runde < 2; ++runde) {
        stift.move(breite);
        stift.turn(90);
        stift.move(hoehe);
        stift.turn(90);
    }
}

void Spielfeld::zeilencheck() {
    // The top row is never examined: a full top row is cleared once it has moved down.
    int r = 0;
    while (r < zeilenzahl - 1) {
        const Zeile& zeile = zelle[static_cast<std::size_t>(r)];
        if (leer(zeile)) {
            return;  // nothing lies above an empty row
        }
        if (voll(zeile)) {
            zeileRaeumen(r);  // the row that moved into r is examined next
        } else {
            ++r;
        }
    }
}

void Spielfeld::zeileRaeumen(int r) {
    auto zeile = [&](int nummer) -> Zeile& { return zelle[static_cast<std::size_t>(nummer)]; };
    for (std::optional<Segment>& feld : zeile(r)) {
        feld->setbodycolor("lightgray");
        spiel.pause(*feld, 60);
        feld->exit();
    }
    zeile(r) = Zeile(static_cast<std::size_t>(spaltenzahl));
    int y = r + 1;
    while (y < zeilenzahl && !leer(zeile(y))) {
        for (std::optional<Segment>& feld : zeile(y)) {
            if (feld) {
                feld->sety(feld->gety() - LE);
            }
        }
        zeile(y - 1) = zeile(y);
        ++y;
    }
    zeile(y - 1) = Zeile(static_cast<std::size_t>(spaltenzahl));
    ++spiel.anz_zeilenweg;
    if (spiel.anz_zeilenweg % 5 == 0) {
        spiel.wartezeit = std::max(spiel.wartezeit - 40, 40);
    }
}

}  // namespace blokwerk
