#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "blokwerk/spielstein.hpp"
#include "zib/tk/app.hpp"

// Draws the programs' icons as PNG pictures in the sizes that the systems ask for:
//   blokwerk-symbol packaging/icons
// blokwerk-<size>.png: the game's, the seven kinds of its own catalogue in their colours,
// packed into a stack of 6 x 5 cells with two gaps at the top. zib-demo-<size>.png: the
// module demonstration's, its animal (the built-in shape "zib") in the demonstration's colours.
// Run it again (scripts/icon) when the catalogue's shapes or colours change.
namespace {

using blokwerk::Spielstein;

// 16 to 64 pixels for lists, title bars and task bars; 256 for large views on Windows.
constexpr int groessen[] = {16, 24, 32, 48, 64, 256};

// Where each kind lies in the stack: its orientation and the column and row of its anchor
// cell, rows counting upward as on the board.
struct Lage {
    std::string typ;
    int richtung;
    int x;
    int y;
};

constexpr int spalten = 6;
constexpr int zeilen = 5;
const std::vector<Lage> stapel = {
    {"A", 0, 0, 1}, {"B", 0, 3, 2}, {"C", 2, 5, 1}, {"D", 2, 0, 3},
    {"E", 1, 3, 0}, {"F", 0, 4, 3}, {"G", 0, 1, 3},
};
// The seam between cells: darker than every piece colour, so the pale one stands out too.
const char* const fuge = "gray20";

// A new picture of `groesse` x `groesse` pixels, all transparent.
std::string leeresBild(zib::tk::App& app, int groesse) {
    return app.call({"image", "create", "photo", "-width", groesse, "-height", groesse}).str();
}

void speichern(zib::tk::App& app, const std::string& bild, const std::string& datei) {
    app.call({bild, "write", datei, "-format", "png"});
    app.call({"image", "delete", bild});
    std::printf("%s\n", datei.c_str());
}

// The game's stack of pieces, transparent around it.
void stapelZeichnen(zib::tk::App& app, int groesse, const std::string& datei) {
    const int zelle = groesse / spalten;
    // Below 4 pixels a seam would leave no colour: the cells then touch.
    const int rand = zelle >= 12 ? zelle / 12 : zelle >= 4 ? 1 : 0;
    const int links = (groesse - spalten * zelle) / 2;
    const int oben = (groesse - zeilen * zelle) / 2;
    const std::string bild = leeresBild(app, groesse);
    std::set<Spielstein::Zelle> belegt;
    for (const Lage& lage : stapel) {
        const std::string& farbe = Spielstein::farben.at(lage.typ);
        for (const auto& [dx, dy] : Spielstein::strukturen.at(lage.typ)[lage.richtung]) {
            const int x = lage.x + dx, y = lage.y + dy;
            if (x < 0 || x >= spalten || y < 0 || y >= zeilen || !belegt.insert({x, y}).second) {
                throw std::logic_error("the stack's pieces overlap or leave it: " + lage.typ);
            }
            const int x0 = links + x * zelle, y0 = oben + (zeilen - 1 - y) * zelle;
            app.call({bild, "put", fuge, "-to", x0, y0, x0 + zelle, y0 + zelle});
            app.call({bild, "put", farbe, "-to", x0 + rand, y0 + rand, x0 + zelle - rand,
                      y0 + zelle - rand});
        }
    }
    speichern(app, bild, datei);
}

using Umriss = std::vector<std::pair<double, double>>;

// The outline of the built-in shape "zib" as the module draws it: the canvas coordinates of an
// agent's shape item in a pool, relative to the agent's point.
Umriss tierUmriss() {
    zib::Pool pool({.title = "zib"});
    zib::Zib tier(pool, false);
    tier.setshape("zib");
    tier.setvisible(true);
    const auto items = pool.canvas({"find", "all"}).elements();
    const auto werte = pool.canvas({"coords", items.back()}).elements();
    Umriss umriss;
    for (std::size_t i = 0; i + 1 < werte.size(); i += 2) {
        umriss.emplace_back(werte[i].toDouble() - pool._dx(), werte[i + 1].toDouble() - pool._dy());
    }
    pool.close();
    return umriss;
}

bool innen(const Umriss& umriss, double x, double y) {
    bool drin = false;
    for (std::size_t i = 0, j = umriss.size() - 1; i < umriss.size(); j = i++) {
        const auto [xi, yi] = umriss[i];
        const auto [xj, yj] = umriss[j];
        if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi)) {
            drin = !drin;
        }
    }
    return drin;
}

// The animal filled green with a dark green edge, as the demonstration shows it, scaled to fill
// the picture; a pixel belongs to it when most of it lies inside the outline.
void tierZeichnen(zib::tk::App& app, const Umriss& umriss, int groesse, const std::string& datei) {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const auto& [x, y] : umriss) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const double massstab = groesse / std::max(x1 - x0, y1 - y0);
    const double links = x0 - (groesse / massstab - (x1 - x0)) / 2;
    const double oben = y0 - (groesse / massstab - (y1 - y0)) / 2;
    constexpr int proben = 4;  // per pixel and direction
    std::vector<bool> voll(static_cast<std::size_t>(groesse * groesse));
    for (int py = 0; py < groesse; ++py) {
        for (int px = 0; px < groesse; ++px) {
            int treffer = 0;
            for (int sy = 0; sy < proben; ++sy) {
                for (int sx = 0; sx < proben; ++sx) {
                    treffer += innen(umriss, links + (px + (sx + 0.5) / proben) / massstab,
                                     oben + (py + (sy + 0.5) / proben) / massstab);
                }
            }
            voll[static_cast<std::size_t>(py * groesse + px)] = 2 * treffer >= proben * proben;
        }
    }
    auto belegt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < groesse && y < groesse &&
               voll[static_cast<std::size_t>(y * groesse + x)];
    };
    // The edge is as wide as the demonstration's outline, 2 of the shape's 58 pixels, but at
    // least one pixel.
    const int kante = std::max(1, static_cast<int>(std::lround(2 * massstab)));
    const std::string bild = leeresBild(app, groesse);
    for (int y = 0; y < groesse; ++y) {
        for (int x = 0; x < groesse; ++x) {
            if (!belegt(x, y)) {
                continue;
            }
            bool amRand = false;
            for (int d = 1; d <= kante && !amRand; ++d) {
                amRand = !belegt(x - d, y) || !belegt(x + d, y) || !belegt(x, y - d) ||
                         !belegt(x, y + d);
            }
            app.call({bild, "put", amRand ? "darkgreen" : "green", "-to", x, y, x + 1, y + 1});
        }
    }
    speichern(app, bild, datei);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string ordner = argc > 1 ? argv[1] : ".";
    const Umriss tier = tierUmriss();
    const auto app = zib::tk::App::current();
    app->call({"wm", "withdraw", "."});
    for (int groesse : groessen) {
        const std::string endung = "-" + std::to_string(groesse) + ".png";
        stapelZeichnen(*app, groesse, ordner + "/blokwerk" + endung);
        tierZeichnen(*app, tier, groesse, ordner + "/zib-demo" + endung);
    }
    return 0;
}
