#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "zib/zib.hpp"

namespace blokwerk {

class Blokwerk;

// The edge of one cell in pixels: the grid, the piece outlines and every placement use it.
inline constexpr int LE = 14;

// A landed cell: a square agent of its own, so that a cleared row can colour, remove and move
// its cells with the ordinary agent operations.
class Segment : public zib::Zib {
  public:
    // A cell of colour `farbe`, placed on grid column x and row y when both are given.
    Segment(Blokwerk& spiel, const zib::ColorValue& farbe, std::optional<int> x = std::nullopt,
            std::optional<int> y = std::nullopt);

    Blokwerk* spiel;  // a pointer, so that rows of segments can be copied down the grid
};

// The grid of landed cells and its drawing in the game's window. Row 0 is the bottom row,
// column 0 the leftmost; `zelle[row][column]` holds the segment in that cell, if any.
class Spielfeld {
  public:
    using Zeile = std::vector<std::optional<Segment>>;

    // Only the empty grid: the game makes its board before its window exists, and sizes the
    // window from it.
    Spielfeld(Blokwerk& spiel, int spalten, int zeilen);

    // Draws the black board with its dark red frame, once, and fixes `ursprung`.
    void zeichnen();
    // Removes every full row, moves the rows above down, and counts the cleared rows.
    void zeilencheck();
    // A fresh all-empty grid of the same size; the segments themselves are the caller's.
    void leeren();
    // Whether (spalte, zeile) lies on the board and holds no segment.
    bool frei(int spalte, int zeile) const;

    Blokwerk& spiel;
    int spaltenzahl;
    int zeilenzahl;
    std::vector<Zeile> zelle;
    std::pair<int, int> ursprung{0, 0};  // pool coordinates of the board's lower-left corner

  private:
    void zeileRaeumen(int r);
};

}  // namespace blokwerk
