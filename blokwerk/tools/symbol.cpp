#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "blokwerk/spielstein.hpp"

// Draws the game's icon from its own catalogue: the seven kinds in their colours, packed into
// a stack of 6 x 5 cells with two gaps at the top, as PNG pictures of 48 and 256 pixels:
//   blokwerk-symbol packaging/icons
// Run it again (scripts/icon) when the catalogue's shapes or colours change.
namespace {

using blokwerk::Spielstein;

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

// One picture of `groesse` x `groesse` pixels, transparent around the stack.
void zeichnen(zib::tk::App& app, int groesse, const std::string& datei) {
    const int zelle = groesse / spalten;
    const int rand = zelle >= 12 ? zelle / 12 : 1;
    const int links = (groesse - spalten * zelle) / 2;
    const int oben = (groesse - zeilen * zelle) / 2;
    const std::string bild =
        app.call({"image", "create", "photo", "-width", groesse, "-height", groesse}).str();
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
    app.call({bild, "write", datei, "-format", "png"});
    app.call({"image", "delete", bild});
    std::printf("%s\n", datei.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string ordner = argc > 1 ? argv[1] : ".";
    const auto app = zib::tk::App::current();
    app->call({"wm", "withdraw", "."});
    for (int groesse : {48, 256}) {
        zeichnen(*app, groesse, ordner + "/blokwerk-" + std::to_string(groesse) + ".png");
    }
    return 0;
}
