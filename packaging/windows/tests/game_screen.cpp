#include "game_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace zib::testing {

namespace {

// The start button below the board, found as a person finds it: the run of rows in the window's
// middle column, between the board and the window's edge, that differ from the background there.
// Its middle row, or nothing while the button is not drawn yet.
std::optional<int> startButtonRow(const Picture& picture) {
    const int x = picture.width / 2, belowBoard = picture.height / 2 + 166;
    if (belowBoard >= picture.height) {
        return std::nullopt;
    }
    const Pixel background = picture.at(x, belowBoard);
    int y = belowBoard;
    while (y < picture.height && picture.at(x, y) == background) {
        ++y;
    }
    const int top = y;
    while (y < picture.height && picture.at(x, y) != background) {
        ++y;
    }
    // A run that reaches the bottom is the window's own edge.
    if (y == picture.height) {
        return std::nullopt;
    }
    return (top + y) / 2;
}

// "Spiel beendet!" is a red button across the middle of the board, wider than its text: red
// shows in the board's outer columns on both sides, where pieces that only ever drop straight
// down from the middle never come.
bool gameOverShown(const Picture& picture) {
    const int y = picture.height / 2;
    return picture.width >= 240 && picture.at(picture.width / 2 - 68, y) == Pixel{255, 0, 0} &&
           picture.at(picture.width / 2 + 68, y) == Pixel{255, 0, 0};
}

// Plays a started game to its end as a player hammering the space bar: a press for every
// change on the screen, until "Spiel beendet!" shows. Presses while the game does not listen
// (each piece's first step) are lost; the piece's fall changes the screen again. False when
// the game has not ended after two minutes.
bool playUntilOver(ScreenWatch& screen) {
    return screen.waitUntil(
        [&](const Picture& p) {
            if (gameOverShown(p)) {
                return true;
            }
            screen.press("space");
            return false;
        },
        120000);
}

}  // namespace

Piece pieceOn(const Picture& picture) {
    // The board is 140 x 308 pixels, centred across and 10 pixels below the middle; a margin
    // keeps its frame out.
    const int x0 = picture.width / 2 - 70 + 3, x1 = picture.width / 2 + 70 - 3;
    const int y0 = picture.height / 2 - 144 + 3, y1 = picture.height / 2 + 164 - 3;
    Piece piece{false, x1, y1};
    for (int y = y0; y < y1 && y < picture.height; ++y) {
        for (int x = std::max(x0, 0); x < x1 && x < picture.width; ++x) {
            if (picture.at(x, y) != Pixel{0, 0, 0}) {
                piece = {true, std::min(piece.left, x), std::min(piece.top, y)};
            }
        }
    }
    return piece;
}

void clickStart(WindowWatch& watch, ScreenWatch& screen, std::uintptr_t window) {
    // Wine shows the window at a size of its own first; the game then draws its black board and,
    // last, the start button. A click before the button is there would go to the window.
    int width = 0, buttonRow = 0;
    ASSERT_TRUE(screen.waitUntil(
        [&](const Picture& p) {
            const std::optional<int> row = startButtonRow(p);
            width = p.width;
            buttonRow = row.value_or(0);
            return p.width >= 240 && p.at(p.width / 2, p.height / 2 + 10) == Pixel{0, 0, 0} && row;
        },
        30000))
        << "the board and its start button were never drawn";
    watch.click(window, width / 2, buttonRow);
    // What a window manager does for the window clicked; the test's X server has none. The
    // pointer resting on the window brings it the keys as well, but only while no other window
    // holds the X server's focus.
    screen.focus();
}

void playAGameAndClose(WindowWatch& watch) {
    const WindowWatch::Mapped window = watch.waitForMap("Blokwerk", 60000);
    ASSERT_NE(window.window, 0u) << "no game window appeared";
    ScreenWatch screen(window.window);
    ASSERT_NO_FATAL_FAILURE(clickStart(watch, screen, window.window));
    ASSERT_TRUE(playUntilOver(screen)) << "the game did not end";
    watch.sendCloseRequest(window.window);
}

}  // namespace zib::testing
