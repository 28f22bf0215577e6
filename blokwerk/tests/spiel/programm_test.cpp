#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "blokwerk/spiellog.hpp"
#include "tk_test_support.hpp"

extern char** environ;

// The real program as a separate process: the real pauses, the real chance, real X input.
namespace blokwerk::testing {
namespace {

class Programm : public ::testing::Test {
  protected:
    // Starts the program in the temporary directory, its error output into a pipe.
    void starten() {
        ASSERT_EQ(pipe(fehler_), 0);
        posix_spawn_file_actions_t aktionen;
        posix_spawn_file_actions_init(&aktionen);
        posix_spawn_file_actions_addchdir_np(&aktionen, verzeichnis_.path().c_str());
        posix_spawn_file_actions_adddup2(&aktionen, fehler_[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&aktionen, fehler_[0]);
        char programm[] = BLOKWERK_PROGRAMM;
        char* argv[] = {programm, nullptr};
        ASSERT_EQ(posix_spawn(&pid_, programm, &aktionen, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&aktionen);
        close(fehler_[1]);
        const auto erschienen = watch_.waitForMap("Blokwerk", 30000);
        ASSERT_NE(erschienen.window, 0u) << "no game window appeared";
        // The 240 x 428 canvas and its 1 px highlight ring, at the top-left corner.
        fenster_ = watch_.waitForGeometry(erschienen.window, 0, 0, 242, 430, 30000);
        ASSERT_NE(fenster_.window, 0u) << "the window never took its place and size";
    }
    // Sends the close request and collects the exit status and the error output.
    void beenden() {
        watch_.sendCloseRequest(fenster_.window);
        int status = -1;
        ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
        pid_ = 0;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        char puffer[256];
        for (ssize_t n; (n = read(fehler_[0], puffer, sizeof puffer)) > 0;) {
            fehlerausgabe_.append(puffer, static_cast<std::size_t>(n));
        }
        close(fehler_[0]);
    }
    // A click on the start button, which sits centred 10 px above the window's bottom edge.
    void startKlicken() {
        // The button is a window in the canvas of the top-level window: three levels down.
        ASSERT_TRUE(watch_.waitForDescendant(fenster_.window, 3, true, 30000)) << "no start button";
        watch_.click(fenster_.window, fenster_.width / 2, fenster_.height - 10 - 6);
        ASSERT_TRUE(watch_.waitForDescendant(fenster_.window, 3, false, 30000))
            << "the click started nothing";
    }
    ~Programm() override {
        if (pid_ != 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    zib::testing::TempDir verzeichnis_;
    zib::testing::WindowWatch watch_;
    zib::testing::WindowWatch::Mapped fenster_;
    int fehler_[2] = {-1, -1};
    pid_t pid_ = 0;
    std::string fehlerausgabe_;
};

TEST_F(Programm, OpensAtTheTopLeftPlaysAGameToItsEndLogsItAndEndsWhenClosed) {
    // The log appears when the game ends: the test waits for that file, not for a time.
    const int beobachter = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(beobachter, 0);
    ASSERT_GE(
        inotify_add_watch(beobachter, verzeichnis_.path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE),
        0);
    starten();
    startKlicken();

    const std::string log = verzeichnis_.file("blokwerk.log");
    pollfd warten{beobachter, POLLIN, 0};
    while (!std::filesystem::exists(log)) {
        ASSERT_EQ(poll(&warten, 1, 120000), 1) << "no game ended within two minutes";
        char ereignisse[4096];
        ASSERT_GT(read(beobachter, ereignisse, sizeof ereignisse), 0);
    }
    close(beobachter);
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
