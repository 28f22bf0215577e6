#pragma once

#include <array>
#include <random>
#include <string>

#include "blokwerk/spielfeld.hpp"
#include "blokwerk/spielnaht.hpp"
#include "blokwerk/spielstein.hpp"
#include "zib/zib.hpp"

namespace blokwerk {

namespace detail {
// Holds the board ahead of the pool: a base class is made before the next one, and the window
// is sized from the board.
struct BrettZuerst {
    explicit BrettZuerst(Blokwerk& spiel) : spielfeld(spiel, 10, 22) {}
    Spielfeld spielfeld;
};
}  // namespace detail

// The game: its own window with the scoreboard, the board and the start button. Constructed
// with the default seams it runs until its window is closed.
class Blokwerk : private detail::BrettZuerst, public zib::Pool {
  public:
    explicit Blokwerk(Spielnaht naht = {});

    void spielstand();
    void starten(const zib::PoolEvent& ereignis);
    void beenden();
    void neuesspiel(const zib::PoolEvent& ereignis = {});
    void lauschen(bool aktiv = true);
    void neuerstein();

    // The seams the board and the piece use.
    int zufall();
    void pause(const zib::Zib& agent, double ms);

    // Runs a handler of the game. Closing the window ends the game in any state: the handler
    // running at that moment stops at its next toolkit call, and that is no error.
    template <typename Handlung>
    void behandeln(Handlung&& handlung) {
        try {
            handlung();
        } catch (...) {
            if (fensterOffen()) {
                throw;
            }
        }
    }
    bool fensterOffen() const;

  private:
    Spielnaht naht_;  // first: everything below may rely on the seams
    std::mt19937 zufallsquelle_;

  public:
    using detail::BrettZuerst::spielfeld;
    Spielstein spielstein;
    const std::array<std::string, 7> stufenfarbe;
    zib::Zib anzeiger;
    zib::Zib knopf;
    int punktestand_x = 0;
    int punktestand_y = 0;
    int spielstufe_x = 0;
    int spielstufe_y = 0;
    int anz_zeilenfall = 0;
    int anz_zeilenweg = 0;
    int wartezeit = 240;

  private:
    void anzeigeAufbauen();
    void startknopf();
};

}  // namespace blokwerk
