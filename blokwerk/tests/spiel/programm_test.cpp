#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "blokwerk/spiellog.hpp"
#include "test_platform.hpp"
#include "tk_test_support.hpp"

// The real program as a separate process: the real pauses, the real chance, real input.
namespace blokwerk::testing {
namespace {

class Programm : public ::testing::Test {
  protected:
    // Starts the program in the temporary directory, its error output collected.
    void starten() {
        programm_ = std::make_unique<zib::testing::ChildProcess>(
            std::vector<std::string>{BLOKWERK_PROGRAMM},
            zib::testing::ChildProcess::Options{.workingDir = verzeichnis_.path(),
                                                .captureErrors = true});
        const auto erschienen = watch_.waitForMap("Blokwerk", 30000);
        ASSERT_NE(erschienen.window, 0u) << "no game window appeared";
        // The 240 x 428 canvas and its highlight ring (1 px on X11, 2 px on Windows), at the
        // top-left corner.
        fenster_ =
            watch_.waitForGeometry(erschienen.window, 0, 0, 240 + zib::testing::reportMargin(),
                                   428 + zib::testing::reportMargin(), 30000);
        ASSERT_NE(fenster_.window, 0u) << "the window never took its place and size";
    }
    // Sends the close request and collects the exit status and the error output.
    void beenden() {
        watch_.sendCloseRequest(fenster_.window);
        EXPECT_EQ(programm_->wait(), 0);
        fehlerausgabe_ = programm_->errors();
    }
    // A click on the start button, which sits centred 10 px above the window's bottom edge.
    void startKlicken() {
        // The button is a window in the canvas of the top-level window: three levels down.
        const int x = fenster_.width / 2, y = fenster_.height - 10 - 6;
        ASSERT_TRUE(watch_.waitForDescendantAt(fenster_.window, x, y, 3, true, 30000))
            << "no start button";
        watch_.click(fenster_.window, x, y);
        ASSERT_TRUE(watch_.waitForDescendantAt(fenster_.window, x, y, 3, false, 30000))
            << "the click started nothing";
    }
    zib::testing::TempDir verzeichnis_;
    zib::testing::WindowWatch watch_;
    zib::testing::WindowWatch::Mapped fenster_;
    std::unique_ptr<zib::testing::ChildProcess> programm_;  // killed if a test fails early
    std::string fehlerausgabe_;
};

TEST_F(Programm, OpensAtTheTopLeftPlaysAGameToItsEndLogsItAndEndsWhenClosed) {
    starten();
    startKlicken();

    // The log appears when the game ends: the test waits for that file, not for a time.
    ASSERT_TRUE(zib::testing::waitForFile(verzeichnis_.path(), "blokwerk.log", 120000))
        << "no game ended within two minutes";
    const std::string log = verzeichnis_.file("blokwerk.log");
    beenden();
    EXPECT_EQ(fehlerausgabe_, "");
    const auto eintraege = Spiellog::lesen(log);
    ASSERT_TRUE(eintraege);
    ASSERT_EQ(eintraege->size(), 1u);
    EXPECT_EQ(eintraege->at(0).anz_zeilenfall, 0) << "no key was pressed";
    EXPECT_EQ(eintraege->at(0).anz_zeilenweg, 0);
}

TEST_F(Programm, ClosedInTheMiddleOfAGameItEndsCleanlyWithoutARecord) {
    starten();
    startKlicken();
    beenden();
    EXPECT_EQ(fehlerausgabe_, "");
    EXPECT_FALSE(std::filesystem::exists(verzeichnis_.file("blokwerk.log")));
}

}  // namespace
}  // namespace blokwerk::testing
