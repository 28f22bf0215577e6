#pragma once

#include <cstdint>

#include "screen_watch.hpp"
#include "tk_test_support.hpp"

// The game's window under Wine as a player sees and works it: found on the screen by its pixels,
// worked with real clicks and keys.
namespace zib::testing {

// Pixels of the black board, inside its frame, that show something: the falling piece.
struct Piece {
    bool seen = false;
    int left = 0, top = 0;
};
Piece pieceOn(const Picture& picture);

// Waits for the game's board and its start button, and clicks the button as a player does.
// Fails the test when they are not drawn within half a minute.
void clickStart(WindowWatch& watch, ScreenWatch& screen, std::uintptr_t window);

// The whole of it as a player does it: waits for the game's window, starts a game with a click,
// plays it to its end and closes the window. Fails the test at a step that does not come.
void playAGameAndClose(WindowWatch& watch);

}  // namespace zib::testing
