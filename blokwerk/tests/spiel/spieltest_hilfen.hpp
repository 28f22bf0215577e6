#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "blokwerk/blokwerk.hpp"
#include "tk_test_support.hpp"

// Helpers for tests that play the game in its real window on the (virtual) X server.
namespace blokwerk::testing {

using Feld = std::pair<int, int>;  // (column, row)

// The index of a kind letter in Spielstein::typen.
int artIndex(const std::string& typ);

// A game in a fresh working directory (its log goes there), with the kinds of the next pieces
// chosen by the test and the busy pauses recorded instead of waited. The constructor returns
// at once; the test drives the window.
class SpielFixture : public ::testing::Test {
  protected:
    SpielFixture();
    ~SpielFixture() override;

    // The kinds of the coming pieces, used in turn; once used up the last one repeats.
    void naechsteArten(const std::string& arten);
    // Presses the push button with this label through Tk's own `invoke`; false if none shows.
    bool knopfDruecken(const std::string& beschriftung);
    // The labels of the push buttons shown on the canvas.
    std::vector<std::string> knoepfe();
    // A key press on the focused canvas, handled at once through Tk's event path.
    void taste(const std::string& name);
    // The same key put at the end of Tk's event queue, for the next `update` to handle.
    void tasteEinreihen(const std::string& name);
    // Runs the event loop until `bedingung` holds; false after `ms` without it.
    bool laufenBis(const std::function<bool()>& bedingung, int ms = 60000);
    // Fills a cell of the board with a landed segment, as a landing does.
    void belegen(int spalte, int zeile, const std::string& farbe = "red");
    // Each row of the board as a text, top row first: "X" a segment, "." empty.
    std::vector<std::string> brett();
    // The fall timers and other module timers Tk holds, without the test's own.
    int wartendeZeitgeber();
    // Checks that the grid and the canvas agree: every grid entry's agent sits on its cell and
    // shows there in its colour, no other segment is on the canvas or in the pool.
    void pruefeGitterGleichLeinwand();
    // The canvas text of an item, and its text colour as "#rrggbb".
    std::string text(long long item);
    std::string textfarbe(long long item);

    zib::testing::TempDir verzeichnis_;
    std::string vorher_;
    std::deque<int> arten_{0};
    std::vector<double> pausen_;                             // every busy pause asked for, in ms
    std::function<void(const zib::Zib&, double)> beiPause_;  // a test's own look at a pause
    std::unique_ptr<Blokwerk> spiel_;
    Blokwerk& spiel();
};

}  // namespace blokwerk::testing
