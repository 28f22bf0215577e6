#include "spieltest_hilfen.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "input.hpp"

namespace blokwerk::testing {

int artIndex(const std::string& typ) {
    const auto& typen = Spielstein::typen;
    return static_cast<int>(std::find(typen.begin(), typen.end(), typ) - typen.begin());
}

SpielFixture::SpielFixture() {
    vorher_ = std::filesystem::current_path().string();
    std::filesystem::current_path(verzeichnis_.path());
    Spielnaht naht{.zufall =
                       [this] {
                           const int art = arten_.front();
                           if (arten_.size() > 1) {
                               arten_.pop_front();
                           }
                           return art;
                       },
                   .pause =
                       [this](const zib::Zib& agent, double ms) {
                           pausen_.push_back(ms);
                           if (beiPause_) {
                               beiPause_(agent, ms);
                           }
                       },
                   .ereignisschleife = false};
    spiel_ = std::make_unique<Blokwerk>(std::move(naht));
    zib::testing::focusCanvas(*spiel_);
}

SpielFixture::~SpielFixture() {
    spiel_.reset();
    std::filesystem::current_path(vorher_);
}

Blokwerk& SpielFixture::spiel() { return *spiel_; }

void SpielFixture::naechsteArten(const std::string& arten) {
    arten_.clear();
    for (char art : arten) {
        arten_.push_back(artIndex(std::string(1, art)));
    }
}

namespace {

// The push buttons on the canvas: widget path by label.
std::map<std::string, std::string> knopfpfade(Blokwerk& spiel) {
    std::map<std::string, std::string> pfade;
    for (const zib::tk::Obj& item : spiel.canvas({"find", "all"}).elements()) {
        if (spiel.canvas({"type", item}).str() != "window") {
            continue;
        }
        const std::string pfad = spiel.canvas({"itemcget", item, "-window"}).str();
        pfade[spiel.app()->call({pfad, "cget", "-text"}).str()] = pfad;
    }
    return pfade;
}

}  // namespace

bool SpielFixture::knopfDruecken(const std::string& beschriftung) {
    const auto pfade = knopfpfade(spiel());
    const auto knopf = pfade.find(beschriftung);
    if (knopf == pfade.end()) {
        return false;
    }
    spiel().app()->call({knopf->second, "invoke"});
    return true;
}

std::vector<std::string> SpielFixture::knoepfe() {
    std::vector<std::string> beschriftungen;
    for (const auto& [beschriftung, pfad] : knopfpfade(spiel())) {
        beschriftungen.push_back(beschriftung);
    }
    return beschriftungen;
}

void SpielFixture::taste(const std::string& name) {
    zib::testing::sendEvent(spiel(), {"<KeyPress>", "-keysym", name});
}

void SpielFixture::tasteEinreihen(const std::string& name) {
    zib::testing::queueEvent(spiel(), {"<KeyPress>", "-keysym", name});
}

bool SpielFixture::laufenBis(const std::function<bool()>& bedingung, int ms) {
    zib::tk::App& app = *spiel().app();
    // Tk's own loop waits for the next event; a short timer of the test's own wakes it to look
    // at the condition again, and a long one ends the wait.
    const char* wecker = "::blokwerk_test_wecker";
    bool abgelaufen = false;
    zib::tk::Command ende = app.createCommand([&](auto) { abgelaufen = true; });
    zib::tk::Command wecken = app.createCommand([&](auto) { app.call({"set", wecker, 1}); });
    const std::string endeId = app.call({"after", ms, app.storedScript(ende)}).str();
    while (!bedingung() && !abgelaufen && spiel().fensterOffen()) {
        const std::string id = app.call({"after", 5, app.storedScript(wecken)}).str();
        app.call({"vwait", wecker});
        app.call({"after", "cancel", id});
    }
    app.call({"after", "cancel", endeId});
    return bedingung();
}

void SpielFixture::belegen(int spalte, int zeile, const std::string& farbe) {
    spiel().spielfeld.zelle[static_cast<std::size_t>(zeile)][static_cast<std::size_t>(spalte)] =
        Segment(spiel(), farbe, spalte, zeile);
}

std::vector<std::string> SpielFixture::brett() {
    std::vector<std::string> zeilen;
    const Spielfeld& feld = spiel().spielfeld;
    for (int r = feld.zeilenzahl - 1; r >= 0; --r) {
        std::string zeile;
        for (const auto& zelle : feld.zelle[static_cast<std::size_t>(r)]) {
            zeile += zelle ? 'X' : '.';
        }
        zeilen.push_back(zeile);
    }
    return zeilen;
}

int SpielFixture::wartendeZeitgeber() {
    return static_cast<int>(spiel().app()->call({"after", "info"}).elements().size());
}

void SpielFixture::pruefeGitterGleichLeinwand() {
    Blokwerk& s = spiel();
    const auto [x0, y0] = s.spielfeld.ursprung;
    // Where each grid entry says a segment is, in its colour.
    std::map<Feld, std::string> imGitter;
    for (int r = 0; r < s.spielfeld.zeilenzahl; ++r) {
        for (int c = 0; c < s.spielfeld.spaltenzahl; ++c) {
            const auto& zelle =
                s.spielfeld.zelle[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (!zelle) {
                continue;
            }
            EXPECT_TRUE(zelle->getvisible()) << "cell " << c << "," << r;
            EXPECT_DOUBLE_EQ(zelle->getx(), x0 + c * LE) << "cell " << c << "," << r;
            EXPECT_DOUBLE_EQ(zelle->gety(), y0 + (r + 1) * LE) << "cell " << c << "," << r;
            imGitter[{c, r}] = zib::Color::toRGBstr(zelle->getbodycolor());
        }
    }
    // Where the canvas shows a cell-sized square, and in which colour.
    std::map<Feld, std::string> aufDerLeinwand;
    for (const zib::tk::Obj& item : s.canvas({"find", "all"}).elements()) {
        if (s.canvas({"type", item}).str() != "polygon") {
            continue;
        }
        const std::vector<zib::tk::Obj> punkte = s.canvas({"coords", item}).elements();
        if (punkte.size() != 8) {
            continue;
        }
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (std::size_t i = 0; i < 8; i += 2) {
            minX = std::min(minX, punkte[i].toDouble());
            maxX = std::max(maxX, punkte[i].toDouble());
            minY = std::min(minY, punkte[i + 1].toDouble());
            maxY = std::max(maxY, punkte[i + 1].toDouble());
        }
        if (std::abs(maxX - minX - LE) > 1e-6 || std::abs(maxY - minY - LE) > 1e-6) {
            continue;
        }
        // Moves in steps leave the canvas a rounding error away from the exact cell.
        const double c = (minX - s._dx() - x0) / LE;
        const double r = (s._dy() - minY - y0) / LE - 1;
        const Feld feld{static_cast<int>(std::lround(c)), static_cast<int>(std::lround(r))};
        EXPECT_NEAR(c, feld.first, 1e-6) << "a segment off the grid";
        EXPECT_NEAR(r, feld.second, 1e-6) << "a segment off the grid";
        EXPECT_FALSE(aufDerLeinwand.contains(feld)) << "two segments on one cell";
        EXPECT_TRUE(feld.first >= 0 && feld.first < 10 && feld.second >= 0 && feld.second < 22)
            << "a segment outside the board";
        EXPECT_EQ(s.canvas({"itemcget", item, "-outline"}).str(), zib::Color::toRGBstr("gray"));
        EXPECT_EQ(s.canvas({"itemcget", item, "-width"}).str(), "1.0");
        aufDerLeinwand[feld] = s.canvas({"itemcget", item, "-fill"}).str();
    }
    EXPECT_EQ(imGitter, aufDerLeinwand);
    // The piece, the display, the start button's and the board's agents, and the segments.
    EXPECT_EQ(s.getzibs().size(), 4 + imGitter.size());
}

std::string SpielFixture::text(long long item) {
    return spiel().canvas({"itemcget", item, "-text"}).str();
}

std::string SpielFixture::textfarbe(long long item) {
    return spiel().canvas({"itemcget", item, "-fill"}).str();
}

}  // namespace blokwerk::testing
