#include "blokwerk/blokwerk.hpp"
#include "zib/tk/app.hpp"

// The game: one window, until it is closed.
int main() {
    try {
        blokwerk::Blokwerk spiel;
    } catch (...) {
        if (zib::tk::App::live()) {
            throw;
        }
        // The window was closed while the game was still being set up: that ends it too.
    }
    return 0;
}
