#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "blokwerk/blokwerk.hpp"
#include "zib/tk/app.hpp"

// Plays the first moves of a game by script in the real window and saves what the window shows
// as a PNG picture: the README's view of a game in progress. Run it again when the look changes:
//   blokwerk-bildschirmfoto docs/blokwerk.png
namespace {

// One piece of the script: its kind and the keys pressed for it; an empty key list leaves the
// piece falling when the picture is taken.
struct Zug {
    int art;  // index into Spielstein::typen
    std::vector<std::string> tasten;
};

const std::vector<Zug> drehbuch = {
    {1, {"Up", "Left", "Left", "Left", "space"}},        // a line, flat, at the left edge
    {1, {"Up", "Right", "space"}},                       // another beside it
    {0, {"Right", "Right", "Right", "Right", "space"}},  // a square fills the row: cleared
    {3, {"Down", "Left", "Left", "Left", "space"}},      //
    {6, {"Right", "Right", "Right", "space"}},           //
    {2, {"Up", "Up", "Left", "space"}},                  //
    {5, {"Right", "space"}},                             //
    {4, {}},                                             // still falling
};

void taste(blokwerk::Blokwerk& spiel, const std::string& name) {
    spiel.app()->call({"event", "generate", spiel.path(), "<KeyPress>", "-keysym", name});
    spiel.app()->update();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string datei = argc > 1 ? argv[1] : "blokwerk.png";
    std::size_t gezogen = 0;  // each new piece takes the next kind of the script
    blokwerk::Blokwerk spiel({.zufall =
                                  [&] {
                                      const std::size_t zug =
                                          std::min(gezogen++, drehbuch.size() - 1);
                                      return drehbuch[zug].art;
                                  },
                              .pause = [](const zib::Zib&, double) {},
                              .ereignisschleife = false});
    zib::tk::App& app = *spiel.app();
    app.call({"focus", "-force", spiel.path()});
    // The start button, pressed as a person would with the mouse.
    for (const zib::tk::Obj& item : spiel.canvas({"find", "all"}).elements()) {
        if (spiel.canvas({"type", item}).str() == "window") {
            app.call({spiel.canvas({"itemcget", item, "-window"}).str(), "invoke"});
            break;
        }
    }
    for (const Zug& zug : drehbuch) {
        for (const std::string& name : zug.tasten) {
            taste(spiel, name);
        }
    }
    // A few fall steps of the last piece, on the game's own timer.
    for (int schritt = 0; schritt < 6; ++schritt) {
        spiel.listen("<Timer>");
        spiel.spielstein.fallen();
    }
    spiel.listen("<Timer>");
    app.update();
    app.call({"package", "require", "img::window"});
    const std::string bild =
        app.call({"image", "create", "photo", "-format", "window", "-data", spiel.path()}).str();
    app.call({bild, "write", datei, "-format", "png"});
    std::printf("%s\n", datei.c_str());
    return 0;
}
