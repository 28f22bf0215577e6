#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zib/zib.hpp"

namespace blokwerk {

class Blokwerk;

// The piece catalogue and the one piece in play. The seven kinds are class-wide constants; the
// object is made anew for every piece by neu(), placed by setzen(), pulled down by the fall
// timer and steered by the keys.
class Spielstein {
  public:
    using Zelle = std::pair<int, int>;          // (column, row), rows counting upward
    using Struktur = std::array<Zelle, 4>;      // the four cells, in their tracing order
    using Drehungen = std::array<Struktur, 4>;  // orientation 0 to 3, each a quarter turn left
    using Punkte = std::vector<std::pair<int, int>>;  // outline in shape coordinates, y down

    static const std::array<std::string, 7> typen;
    static const std::map<std::string, std::string> farben;
    static const std::map<std::string, Drehungen> strukturen;

    // The outline of the union of four cells: every corner once, in order along the outline,
    // the agent's position being the lower-left corner of the anchor cell (0, 0).
    static Punkte steinform(const Struktur& strukt);

    // The name of the registered shape of a kind in an orientation: "A0" ... "G3".
    static std::string formname(const std::string& typ, int richtung);

    // Registers the shape "Segment" and the 28 piece outlines, and makes the hidden agent that
    // shows the piece in play.
    explicit Spielstein(Blokwerk& spiel);

    // A target for setzen(); an absent member keeps the piece's current value.
    struct Platz {
        std::optional<int> x = std::nullopt;
        std::optional<int> y = std::nullopt;
        std::optional<int> richtung = std::nullopt;
    };

    // Makes the object the next piece, of a kind chosen by the game's chance, not yet placed.
    void neu();
    // Places the piece (animated) or, in test mode, only asks whether it would fit: true when
    // it fits, false when a cell is off the board or taken, nothing when the cells are the
    // current ones.
    std::optional<bool> setzen(Platz ziel, bool test = false);
    // One fall step; true while the piece is still falling afterwards, false once it landed.
    bool fallen();
    // The handler of the five game keys: "Right", "Left", "Up", "Down" and "space".
    void steuern(const zib::PoolEvent& ereignis);
    // Turns the piece into segments, clears full rows and brings on the next piece.
    void angekommen();

    Blokwerk& spiel;
    zib::Zib form;

    std::string typ;
    const Drehungen* typstrukturen = nullptr;  // the kind's entry of `strukturen`
    int x = 0;
    int y = 0;
    int richtung = 0;
    Struktur struktur{};
    bool aktiv = false;  // a placement is moving the piece: keys wait, fall steps are postponed
    std::optional<zib::PoolEvent> aktionspuffer;  // the one key that waits for aktiv to end

  private:
    void fallZeitgeber();
    void hartFallen();
};

}  // namespace blokwerk
