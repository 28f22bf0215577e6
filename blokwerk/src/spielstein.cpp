#include "blokwerk/spielstein.hpp"

#include "blokwerk/blokwerk.hpp"
#include "blokwerk/spielfeld.hpp"

namespace blokwerk {

namespace {

zib::ShapePoints alsFormpunkte(const Spielstein::Punkte& punkte) {
    zib::ShapePoints form;
    for (const auto& [px, py] : punkte) {
        form.emplace_back(px, py);
    }
    return form;
}

}  // namespace

Spielstein::Spielstein(Blokwerk& spiel) : spiel(spiel), form(spiel, false) {
    // The square of a landed cell hangs down and to the right from the agent's position.
    form.setshape("Segment", zib::ShapePoints{{0, 0}, {LE, 0}, {LE, LE}, {0, LE}});
    for (const std::string& art : typen) {
        for (int drehung = 0; drehung < 4; ++drehung) {
            form.setshape(formname(art, drehung),
                          alsFormpunkte(steinform(strukturen.at(art)[drehung])));
        }
    }
    form.setspeed("max");
    form.setborderwidth(1);
    form.setcolor("gray");
}

void Spielstein::neu() {
    typ = typen.at(static_cast<std::size_t>(spiel.zufall()));
    typstrukturen = &strukturen.at(typ);
    x = 0;
    y = 0;
    richtung = 0;
    struktur = (*typstrukturen)[0];
    form.setshape(formname(typ, 0));  // hidden: nothing is drawn yet
    form.setbodycolor(farben.at(typ));
    aktiv = false;
    aktionspuffer.reset();  // a key left over from the previous piece is not this piece's
}

std::optional<bool> Spielstein::setzen(Platz ziel, bool test) {
    const int nx = ziel.x.value_or(x);
    const int ny = ziel.y.value_or(y);
    const int nrichtung = ziel.richtung.value_or(richtung);
    Struktur zellen;
    for (std::size_t i = 0; i < zellen.size(); ++i) {
        const auto& [a, b] = (*typstrukturen)[static_cast<std::size_t>(nrichtung)][i];
        zellen[i] = {a + nx, b + ny};
    }
    if (zellen == struktur) {
        return std::nullopt;
    }
    for (const auto& [m, n] : zellen) {
        if (!spiel.spielfeld.frei(m, n)) {
            return false;
        }
    }
    if (test) {
        return true;
    }
    // Every `update` of the move below may run a key or the fall timer: they find the piece
    // busy and already at its new place.
    aktiv = true;
    struktur = zellen;
    x = nx;
    y = ny;
    richtung = nrichtung;
    const auto [x0, y0] = spiel.spielfeld.ursprung;
    form.setpos({x0 + x * LE, y0 + y * LE});
    form.setshape(formname(typ, richtung));
    aktiv = false;
    return true;
}

void Spielstein::fallZeitgeber() {
    spiel.listen("<Timer-" + std::to_string(spiel.wartezeit) + ">",
                 [this](const zib::PoolEvent&) { spiel.behandeln([this] { fallen(); }); });
}

bool Spielstein::fallen() {
    if (aktiv) {
        // A placement is moving the piece: this fall step waits one more interval.
        fallZeitgeber();
        return true;
    }
    const bool faellt = setzen({.y = y - 1}).value_or(false);
    if (faellt) {
        fallZeitgeber();
    } else {
        spiel.lauschen(false);
        spiel.listen("<Timer>");
        angekommen();
    }
    if (aktionspuffer) {
        const zib::PoolEvent taste = *aktionspuffer;
        steuern(taste);
    }
    // A key that came during the deferred key's own move is dropped.
    aktionspuffer.reset();
    return faellt;
}

void Spielstein::steuern(const zib::PoolEvent& ereignis) {
    if (aktiv) {
        aktionspuffer = ereignis;  // only the most recent key waits
        return;
    }
    const std::string& taste = ereignis.name;
    if (taste == "Right") {
        setzen({.x = x + 1});
    } else if (taste == "Left") {
        setzen({.x = x - 1});
    } else if (taste == "Up") {
        setzen({.richtung = (richtung + 1) % 4});
    } else if (taste == "Down") {
        setzen({.richtung = (richtung + 3) % 4});
    } else if (taste == "space") {
        hartFallen();
    }
}

void Spielstein::hartFallen() {
    spiel.lauschen(false);
    spiel.listen("<Timer>");
    int r = y - 1;
    while (setzen({.y = r}, true).value_or(false)) {
        --r;
        ++spiel.anz_zeilenfall;
    }
    setzen({.y = r + 1});
    angekommen();
}

void Spielstein::angekommen() {
    const zib::ColorValue farbe = form.getbodycolor();
    for (const auto& [spalte, zeile] : struktur) {
        spiel.spielfeld.zelle[static_cast<std::size_t>(zeile)][static_cast<std::size_t>(spalte)] =
            Segment(spiel, farbe, spalte, zeile);
    }
    form.setvisible(false);
    spiel.spielfeld.zeilencheck();
    spiel.neuerstein();
}

}  // namespace blokwerk
