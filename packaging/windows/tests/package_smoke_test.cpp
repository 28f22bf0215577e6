#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen_watch.hpp"
#include "tk_test_support.hpp"

extern char** environ;

// The Windows build as a player and a developer get it, run under Wine on the virtual X
// server: the player's download unpacked into an empty folder, and the installed module used by
// a program of a developer's own.
namespace zib::testing {
namespace {

namespace fs = std::filesystem;

struct Ended {
    int status = -1;  // the exit status, or -1 when the program did not end normally
    std::string output, errors;
};

// A program started in `folder` with the test's environment, minus anything that would show
// Tcl where its libraries are, plus Wine's settings of the Windows build. Its standard output
// and error go into files in memory: a pipe could fill up while nobody reads it, and one that
// a helper process of Wine's inherits would never end.
class Started {
  public:
    Started(const std::vector<std::string>& argv, const fs::path& folder)
        : output_(memfd_create("output", MFD_CLOEXEC)),
          errors_(memfd_create("errors", MFD_CLOEXEC)) {
        if (output_ < 0 || errors_ < 0) {
            throw std::runtime_error("no file in memory");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_adddup2(&actions, output_, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors_, STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::vector<std::string> environment{"WINEPREFIX=" ZIB_WINE_PREFIX,
                                             "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEDEBUG=-all"};
        for (char** entry = environ; *entry; ++entry) {
            const std::string name = std::string(*entry).substr(0, std::string(*entry).find('='));
            if (name != "TCL_LIBRARY" && name != "TK_LIBRARY" && name.rfind("WINE", 0) != 0) {
                environment.emplace_back(*entry);
            }
        }
        std::vector<char*> args, envp;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        const int failed =
            posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            pid_ = 0;
            throw std::runtime_error("cannot start " + argv[0]);
        }
    }
    ~Started() {
        if (pid_ != 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
        close(errors_);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Waits for the end, then reads what the program wrote.
    Ended end() {
        Ended ended;
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) {
            ended.status = WEXITSTATUS(status);
        }
        pid_ = 0;
        ended.output = contents(output_);
        ended.errors = contents(errors_);
        return ended;
    }

  private:
    static std::string contents(int file) {
        std::string text;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = pread(file, buffer, sizeof buffer, at);
            if (n <= 0) {
                return text;
            }
            text.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }

    int output_, errors_;
    pid_t pid_ = 0;
};

Ended run(const std::vector<std::string>& argv, const fs::path& folder) {
    return Started(argv, folder).end();
}

class WindowsPackage : public ::testing::Test {
  protected:
    // Wine's first start in a fresh prefix sets the prefix up and leaves helper processes
    // running; a persistent server started here first keeps that out of the programs' runs.
    static void SetUpTestSuite() {
        fs::create_directories(ZIB_WINE_PREFIX);
        run({"wineserver", "-p"}, ZIB_WINE_PREFIX);
        run({"wine", "cmd", "/c", "exit"}, ZIB_WINE_PREFIX);
    }

    // The download unpacked into an empty folder, as a player would.
    fs::path unpacked() {
        const Ended unzipped =
            run({ZIB_CMAKE, "-E", "tar", "xf", ZIB_WINDOWS_PACKAGE}, folder_.path());
        EXPECT_EQ(unzipped.status, 0) << unzipped.output << unzipped.errors;
        return fs::path(folder_.path()) / ZIB_WINDOWS_PACKAGE_NAME / "bin";
    }

    TempDir folder_;
};

// The PE header's subsystem: 2 for a program with windows only, 3 for a console program.
int subsystem(const fs::path& program) {
    std::ifstream file(program, std::ios::binary);
    auto number = [&](std::streamoff at, int bytes) {
        unsigned char raw[4] = {};
        file.seekg(at);
        file.read(reinterpret_cast<char*>(raw), bytes);
        return raw[0] | raw[1] << 8 | (bytes == 4 ? raw[2] << 16 | raw[3] << 24 : 0);
    };
    return number(number(0x3c, 4) + 0x5c, 2);
}

TEST_F(WindowsPackage, HoldsTheProgramsWithTheirLibrariesAndOpensNoConsoleForTheWindowedOnes) {
    const fs::path bin = unpacked();
    for (const char* file :
         {"blokwerk.exe", "zib-demo.exe", "tcl86.dll", "tk86.dll", "zlib1.dll"}) {
        EXPECT_TRUE(fs::is_regular_file(bin / file)) << file;
    }
    for (const char* library : {"tcl8.6/init.tcl", "tk8.6/tk.tcl"}) {
        EXPECT_TRUE(fs::is_regular_file(bin / ".." / "lib" / library)) << library;
    }
    EXPECT_TRUE(fs::is_regular_file(bin / ".." / "LIESMICH.txt"));
    EXPECT_EQ(subsystem(bin / "blokwerk.exe"), 2);
    EXPECT_EQ(subsystem(bin / "zib-demo.exe"), 2);
}

// Pixels of the black board, inside its frame, that show something: the falling piece.
struct Piece {
    bool seen = false;
    int left = 0, top = 0;
};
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

// Not yet dependable, so not run: under Wine on a screen without a window manager the arrow key
// never reaches the game (neither the window manager's WM_TAKE_FOCUS nor Wine's UseTakeFocus=N
// gave the window the keyboard), and the first look at the board sometimes misses it while
// Wine settles the window's size. Run it by hand with --gtest_also_run_disabled_tests.
TEST_F(WindowsPackage, DISABLED_GameStartsAPieceOnAClickMovesItWithTheKeysAndEndsWhenClosed) {
    const fs::path bin = unpacked();
    WindowWatch watch;
    // Started in its own folder, as a double click in Explorer starts it.
    Started game({"wine", (bin / "blokwerk.exe").string()}, bin);
    const WindowWatch::Mapped window = watch.waitForMap("Blokwerk", 60000);
    ASSERT_NE(window.window, 0u) << "no game window appeared";
    ScreenWatch screen(window.window);
    // Wine shows the window at a size of its own first; the game's board is black.
    int width = 0, height = 0;
    ASSERT_TRUE(screen.waitUntil(
        [&](const Picture& p) {
            width = p.width;
            height = p.height;
            return p.width >= 240 && p.at(p.width / 2, p.height / 2 + 10) == Pixel{0, 0, 0};
        },
        30000))
        << "the board was never drawn";

    // The start button sits centred 10 pixels above the window's bottom edge.
    watch.click(window.window, width / 2, height - 10 - 6);
    screen.focus();
    Piece piece;
    ASSERT_TRUE(
        screen.waitUntil([&](const Picture& p) { return (piece = pieceOn(p)).seen; }, 30000))
        << "the click started no piece";
    // The keys count once the piece falls.
    const Piece spawned = piece;
    ASSERT_TRUE(
        screen.waitUntil([&](const Picture& p) { return pieceOn(p).top > spawned.top; }, 30000))
        << "the piece does not fall";
    screen.press("Right");
    ASSERT_TRUE(screen.waitUntil(
        [&](const Picture& p) { return pieceOn(p).left == spawned.left + 14; }, 30000))
        << "the Right key did not move the piece one column";

    watch.sendCloseRequest(window.window);
    const Ended ended = game.end();
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.errors, "");
}

TEST_F(WindowsPackage, DemonstrationPrintsItsBannerThroughTheRedirectionAndEndsWhenClosed) {
    const fs::path bin = unpacked();
    WindowWatch watch;
    Started demo({"wine", (bin / "zib-demo.exe").string()}, bin);
    const WindowWatch::Mapped window = watch.waitForMap("The Pool", 60000);
    ASSERT_NE(window.window, 0u) << "no window appeared";
    watch.sendCloseRequest(window.window);
    const Ended ended = demo.end();
    EXPECT_EQ(ended.status, 0);
    EXPECT_NE(ended.output.find("Zib version " ZIB_VERSION), std::string::npos) << ended.output;
    EXPECT_EQ(ended.errors, "");
}

// A developer's program built against the installed module with find_package(zib), by the
// cross compiler, and run beside the installed DLLs.
TEST_F(WindowsPackage, ProgramOfADeveloperBuiltAgainstTheInstalledModuleRuns) {
    const fs::path prefix = fs::path(folder_.path()) / "zib";
    const fs::path build = fs::path(folder_.path()) / "consumer";
    const Ended installed =
        run({ZIB_CMAKE, "--install", ZIB_WINDOWS_BUILD, "--prefix", prefix}, folder_.path());
    ASSERT_EQ(installed.status, 0) << installed.output << installed.errors;
    for (const char* file : {"include/zib/zib.hpp", "lib/libzib.a", "lib/libzib_tk.a",
                             "lib/cmake/zib/zibConfig.cmake", "bin/tcl86.dll"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }
    const Ended configured =
        run({ZIB_CMAKE, "-S", ZIB_CONSUMER_SOURCE, "-B", build, "-G", ZIB_GENERATOR,
             "-DCMAKE_MAKE_PROGRAM=" ZIB_MAKE_PROGRAM, "--toolchain", ZIB_TOOLCHAIN,
             "-DZIB_TCLTK_PREFIX=" ZIB_TCLTK_PREFIX,
             "-Dzib_DIR=" + (prefix / "lib/cmake/zib").string()},
            folder_.path());
    ASSERT_EQ(configured.status, 0) << configured.output << configured.errors;
    const Ended built = run({ZIB_CMAKE, "--build", build}, folder_.path());
    ASSERT_EQ(built.status, 0) << built.output << built.errors;

    // Beside the DLLs, as the developer's own install would put it.
    fs::copy_file(build / "consumer.exe", prefix / "bin" / "consumer.exe");
    const Ended ended = run({"wine", (prefix / "bin" / "consumer.exe").string()}, prefix / "bin");
    EXPECT_EQ(ended.status, 0) << ended.errors;
    // A console program's standard output is in text mode on Windows: CR LF.
    EXPECT_EQ(ended.output, "zib " ZIB_VERSION ": line in #ff0000\r\n");
    EXPECT_EQ(ended.errors, "");
}

}  // namespace
}  // namespace zib::testing
