#include <gtest/gtest.h>

#include <filesystem>

#include "spieltest_hilfen.hpp"
#include "test_platform.hpp"

// The game's window carries the game's icon, the picture that the build puts beside its programs
// as an install does, read back from the window system: _NET_WM_ICON on the X server, the
// window's icon on Windows.
namespace blokwerk::testing {
namespace {

using SymbolTest = SpielFixture;

TEST_F(SymbolTest, TheWindowCarriesThePictureOfTheGamesIcon) {
    zib::tk::App& app = *spiel().app();
    zib::testing::WindowWatch watch;
    const zib::testing::Picture symbol = watch.icon(zib::testing::systemWindow(app, "."));
    // Beside this test program, which lies with the game.
    const std::filesystem::path bild =
        std::filesystem::path(zib::testing::ownProgram()).parent_path() / ".." / BLOKWERK_SYMBOL;
    const zib::testing::Picture datei = zib::testing::readPicture(app, bild.generic_string());
    EXPECT_EQ(symbol.width, 48);
    EXPECT_EQ(symbol.height, 48);
    EXPECT_TRUE(symbol.pixels == datei.pixels) << "not the picture of " << bild;
}

}  // namespace
}  // namespace blokwerk::testing
