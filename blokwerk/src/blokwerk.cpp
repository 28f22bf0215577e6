#include "blokwerk/blokwerk.hpp"

#include <algorithm>
#include <cstdio>

#include "blokwerk/spiellog.hpp"
#include "blokwerk/wertung.hpp"
#include "halbieren.hpp"
#include "symbol.hpp"
#include "zib/tk/app.hpp"

namespace blokwerk {

namespace {

constexpr int SPALTEN = 10;
constexpr int ZEILEN = 22;
constexpr const char* SPIELTASTEN[] = {"<Right>", "<Left>", "<Up>", "<Down>", "<space>"};

zib::Zib verborgenerAgent(zib::Pool& pool) {
    zib::Zib agent(pool, false);
    agent.setspeed("max");
    return agent;
}

std::string format(const char* muster, int zahl) {
    char text[32];
    std::snprintf(text, sizeof text, muster, zahl);
    return text;
}

}  // namespace

Blokwerk::Blokwerk(Spielnaht naht)
    : detail::BrettZuerst(*this),
      zib::Pool({.width = SPALTEN * LE + 100,
                 .height = ZEILEN * LE + 120,
                 .title = "Blokwerk",
                 .bgcolor = "#bbb",
                 .resizable = false}),
      naht_(std::move(naht)),
      zufallsquelle_(std::random_device{}()),
      spielstein(*this),
      stufenfarbe{"green", "darkgreen", "lightgreen", "snow", "yellow", "orange", "red"},
      anzeiger(verborgenerAgent(*this)),
      knopf(verborgenerAgent(*this)) {
    symbolZeigen(*this);
    anzeigeAufbauen();
    spielfeld.zeichnen();
    const auto [knopfbreite, knopfhoehe] = knopf.buttonsize("Spielstart");
    knopf.setpos({halbAbgerundet(-knopfbreite), halbAbgerundet(-getheight()) + 10});
    startknopf();
    if (naht_.ereignisschleife) {
        ready();
    }
}

bool Blokwerk::fensterOffen() const { return app()->hasMainWindow(); }

int Blokwerk::zufall() {
    if (naht_.zufall) {
        return naht_.zufall();
    }
    return std::uniform_int_distribution<int>(0, 6)(zufallsquelle_);
}

void Blokwerk::pause(const zib::Zib& agent, double ms) {
    if (naht_.pause) {
        naht_.pause(agent, ms);
    } else {
        agent.wait(ms);
    }
}

// The score line is centred as "Punktestand: 0000"; both labels end at one value column.
void Blokwerk::anzeigeAufbauen() {
    const auto [w, h] = anzeiger.textsize("Punktestand: 0000");
    const int x = halbAbgerundet(-w);
    const int y = halbAbgerundet(getheight()) - h - 15;
    punktestand_y = y;
    punktestand_x = x + anzeiger.textsize("Punktestand: ").first;
    anzeiger.setpos({x, punktestand_y});
    anzeiger.write("Punktestand:");
    spielstufe_y = y - h - 10;
    spielstufe_x = punktestand_x;
    anzeiger.setpos({punktestand_x - anzeiger.textsize("Spielstufe: ").first, spielstufe_y});
    anzeiger.write("Spielstufe:");
    // Two placeholders: every spielstand() replaces the display agent's last two items.
    anzeiger.write("");
    anzeiger.write("");
}

void Blokwerk::startknopf() {
    knopf.button("Spielstart",
                 [this](const zib::PoolEvent& ereignis) { behandeln([&] { starten(ereignis); }); });
}

void Blokwerk::spielstand() {
    const auto punkte = static_cast<int>(Wertung::punkte(anz_zeilenfall, anz_zeilenweg));
    const auto spielstufe = static_cast<int>(Wertung::stufe(anz_zeilenweg));
    anzeiger.clear(anzeiger.getlastitem());
    anzeiger.clear(anzeiger.getlastitem());
    anzeiger.setpos({punktestand_x, punktestand_y});
    anzeiger.write(format("%04i", punkte));
    anzeiger.setpos({spielstufe_x, spielstufe_y});
    anzeiger.setcolor(stufenfarbe.at(static_cast<std::size_t>(spielstufe)));
    anzeiger.write(format("%i", spielstufe));
    anzeiger.setcolor("black");
}

void Blokwerk::starten(const zib::PoolEvent&) {
    knopf.clear();
    anz_zeilenfall = 0;
    anz_zeilenweg = 0;
    wartezeit = 240;
    neuerstein();
}

void Blokwerk::neuerstein() {
    spielstein.neu();
    spielstand();
    bool gesetzt = false;
    // From the top row down; no piece fits in row 0, each has a cell below its anchor.
    for (int zeile = spielfeld.zeilenzahl - 1; zeile >= 1 && !gesetzt; --zeile) {
        gesetzt = spielstein.setzen({.x = 4, .y = zeile}).value_or(false);
    }
    if (!gesetzt) {
        beenden();
        return;
    }
    spielstein.form.setvisible(true);
    pause(spielstein.form, 500);
    // A first fall step that lands the piece has already brought on the next one, which
    // switched the keys on itself or ended the game.
    if (spielstein.fallen()) {
        lauschen();
    }
}

void Blokwerk::beenden() {
    Spiellog::eintragen(anz_zeilenfall, anz_zeilenweg);
    const auto [w, h] = anzeiger.buttonsize("Spiel beendet!");
    anzeiger.setpos({halbAbgerundet(-w), halbAbgerundet(-h)});
    anzeiger.setbodycolor("red");
    anzeiger.setfillcolor("darkred");
    anzeiger.button("Spiel beendet!", [this](const zib::PoolEvent& ereignis) {
        behandeln([&] { neuesspiel(ereignis); });
    });
}

void Blokwerk::neuesspiel(const zib::PoolEvent&) {
    anzeiger.clear(anzeiger.getlastitem());
    for (Spielfeld::Zeile& zeile : spielfeld.zelle) {
        for (std::optional<Segment>& feld : zeile) {
            if (feld) {
                feld->exit();
            }
        }
    }
    spielfeld.leeren();
    startknopf();
}

void Blokwerk::lauschen(bool aktiv) {
    for (const char* taste : SPIELTASTEN) {
        if (aktiv) {
            listen(taste, [this](const zib::PoolEvent& ereignis) {
                behandeln([&] { spielstein.steuern(ereignis); });
            });
        } else {
            listen(taste);
        }
    }
}

}  // namespace blokwerk
