#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "blokwerk/spiellog.hpp"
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

// Where a started program's standard streams go.
enum class Streams {
    // Output and errors into files in memory, input from /dev/null: a redirection.
    Redirected,
    // All three on a terminal of the test's, which Wine turns into the program's console.
    Terminal,
};

void PrintTo(Streams streams, std::ostream* out) {
    *out << (streams == Streams::Terminal ? "terminal" : "redirected");
}

// A program started in `folder` with the test's environment, minus anything that would show
// Tcl where its libraries are, plus Wine's settings of the Windows build. Redirected output
// goes into files in memory: a pipe could fill up while nobody reads it, and one that a helper
// process of Wine's inherits would never end.
class Started {
  public:
    Started(const std::vector<std::string>& argv, const fs::path& folder,
            Streams streams = Streams::Redirected)
        : output_(memfd_create("output", MFD_CLOEXEC)),
          errors_(memfd_create("errors", MFD_CLOEXEC)) {
        if (output_ < 0 || errors_ < 0) {
            throw std::runtime_error("no file in memory");
        }
        const std::string terminal = streams == Streams::Terminal ? openTerminal() : "";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (streams == Streams::Terminal) {
            // A session of its own, so that the terminal opened first becomes its controlling
            // one, as a shell's terminal is.
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminal.c_str(), O_RDWR, 0);
            posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
        } else {
            posix_spawn_file_actions_adddup2(&actions, output_, STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions, errors_, STDERR_FILENO);
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        }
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
            posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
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
        if (terminal_ >= 0) {
            close(terminal_);
        }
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
        ended.output = terminal_ >= 0 ? fromTerminal() : contents(output_);
        ended.errors = contents(errors_);
        return ended;
    }

  private:
    // The terminal's far side, kept here; its name, for the program to open.
    std::string openTerminal() {
        terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0) {
            throw std::runtime_error("no terminal");
        }
        return ptsname(terminal_);
    }

    // What the terminal received: the console's own output, with its control sequences. Read
    // once the program has ended; its few lines fit the terminal's buffer.
    std::string fromTerminal() const {
        fcntl(terminal_, F_SETFL, fcntl(terminal_, F_GETFL) | O_NONBLOCK);
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = read(terminal_, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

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
    int terminal_ = -1;
    pid_t pid_ = 0;
};

Ended run(const std::vector<std::string>& argv, const fs::path& folder) {
    return Started(argv, folder).end();
}

// The text a person reads on the terminal. Wine's console draws on it with control sequences
// (the cursor hidden and shown around each character, a space as a step to the right): the
// printable characters and line ends are kept, a step right is a space, the rest and empty
// lines left out.
std::string shownText(const std::string& bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
            // Parameters and intermediate bytes, up to the final byte (0x40 to 0x7e).
            std::size_t final = at + 2;
            while (final < bytes.size() && (bytes[final] < 0x40 || bytes[final] > 0x7e)) {
                ++final;
            }
            if (final < bytes.size() && bytes[final] == 'C') {
                const std::string steps = bytes.substr(at + 2, final - at - 2);
                const bool counted =
                    !steps.empty() && steps.find_first_not_of("0123456789") == std::string::npos;
                text.append(counted ? std::stoul(steps) : 1, ' ');
            }
            at = final;
        } else if (c == '\n') {
            if (!text.empty() && !text.ends_with('\n')) {
                text += c;
            }
        } else if (static_cast<unsigned char>(c) >= ' ' && c != '\x7f') {
            text += c;
        }
    }
    return text;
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
    for (const char* file : {"blokwerk.exe", "zib-demo.exe", "blokwerk-bestenliste.exe",
                             "tcl86.dll", "tk86.dll", "zlib1.dll"}) {
        EXPECT_TRUE(fs::is_regular_file(bin / file)) << file;
    }
    for (const char* library : {"tcl8.6/init.tcl", "tk8.6/tk.tcl"}) {
        EXPECT_TRUE(fs::is_regular_file(bin / ".." / "lib" / library)) << library;
    }
    EXPECT_TRUE(fs::is_regular_file(bin / ".." / "LIESMICH.txt"));
    EXPECT_EQ(subsystem(bin / "blokwerk.exe"), 2);
    EXPECT_EQ(subsystem(bin / "zib-demo.exe"), 2);
    // The score list prints tables for a command prompt: a console program.
    EXPECT_EQ(subsystem(bin / "blokwerk-bestenliste.exe"), 3);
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

// Waits for the game's board and its start button, and clicks the button as a player does.
void clickStart(WindowWatch& watch, ScreenWatch& screen, unsigned long window) {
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

TEST_F(WindowsPackage, GameStartsAPieceOnAClickMovesItWithTheKeysAndEndsWhenClosed) {
    const fs::path bin = unpacked();
    WindowWatch watch;
    // Started in its own folder, as a double click in Explorer starts it.
    Started game({"wine", (bin / "blokwerk.exe").string()}, bin);
    const WindowWatch::Mapped window = watch.waitForMap("Blokwerk", 60000);
    ASSERT_NE(window.window, 0u) << "no game window appeared";
    ScreenWatch screen(window.window);
    ASSERT_NO_FATAL_FAILURE(clickStart(watch, screen, window.window));

    Piece piece;
    ASSERT_TRUE(
        screen.waitUntil([&](const Picture& p) { return (piece = pieceOn(p)).seen; }, 30000))
        << "the click started no piece";
    // The game listens to the keys only once the piece's first step down is over (a key during
    // that step is lost, on every system); one seen further down than that step counts.
    const Piece spawned = piece;
    ASSERT_TRUE(screen.waitUntil(
        [&](const Picture& p) { return pieceOn(p).top > spawned.top + 14; }, 30000))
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

// "Spiel beendet!" is a red button across the middle of the board, wider than its text: red
// shows in the board's outer columns on both sides, where pieces that only ever drop straight
// down from the middle never come.
bool gameOverShown(const Picture& picture) {
    const int y = picture.height / 2;
    return picture.width >= 240 && picture.at(picture.width / 2 - 68, y) == Pixel{255, 0, 0} &&
           picture.at(picture.width / 2 + 68, y) == Pixel{255, 0, 0};
}

// A whole game under Wine, its output redirected or started from a console (Wine's console on a
// terminal), as a player or a teacher starts it by hand.
class WindowsGame : public WindowsPackage, public ::testing::WithParamInterface<Streams> {};

// It ends in the same log as on Linux: what the Linux build's own reader reads back and its
// writer writes again byte for byte, LF only. The German line reaches the redirection, or the
// console, although the game opens no console of its own.
TEST_P(WindowsGame, PlayedToTheEndWritesTheLogAsOnLinuxAndTellsItsOutput) {
    const fs::path bin = unpacked();
    WindowWatch watch;
    // From the console of a command prompt, as Windows starts a windowed program there: with no
    // standard handles (Wine alone would hand over its console's).
    Started game(GetParam() == Streams::Terminal
                     ? std::vector<std::string>{"wine", ZIB_CONSOLE_STARTER, "blokwerk.exe"}
                     : std::vector<std::string>{"wine", (bin / "blokwerk.exe").string()},
                 bin, GetParam());
    const WindowWatch::Mapped window = watch.waitForMap("Blokwerk", 60000);
    ASSERT_NE(window.window, 0u) << "no game window appeared";
    ScreenWatch screen(window.window);
    ASSERT_NO_FATAL_FAILURE(clickStart(watch, screen, window.window));
    // A player hammering the space bar: a press for every change on the screen, until the game
    // is over. Presses while the game does not listen (each piece's first step) are lost; the
    // piece's fall changes the screen again.
    ASSERT_TRUE(screen.waitUntil(
        [&](const Picture& p) {
            if (gameOverShown(p)) {
                return true;
            }
            screen.press("space");
            return false;
        },
        120000))
        << "the game did not end";
    watch.sendCloseRequest(window.window);
    const Ended ended = game.end();
    EXPECT_EQ(ended.status, 0);
    if (GetParam() == Streams::Terminal) {
        // The console's lines, errors included, as the terminal shows them.
        EXPECT_EQ(shownText(ended.output), std::string(blokwerk::Spiellog::MELDUNG_NEU) + "\n")
            << ended.output;
    } else {
        EXPECT_EQ(ended.errors, "");
        // A line of a console program: CR LF, as Windows writes text.
        EXPECT_EQ(ended.output, std::string(blokwerk::Spiellog::MELDUNG_NEU) + "\r\n");
    }

    // The log is written where the game was started.
    std::ifstream file(bin / blokwerk::Spiellog::DATEINAME, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    const auto records = blokwerk::Spiellog::lesen(bin / blokwerk::Spiellog::DATEINAME);
    ASSERT_TRUE(records.has_value()) << bytes;
    EXPECT_EQ(records->size(), 1u);
    const fs::path rewritten = fs::path(folder_.path()) / "linux.log";
    ASSERT_TRUE(blokwerk::Spiellog::schreiben(rewritten, *records));
    std::ifstream again(rewritten, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), bytes);

    // The download's score list reads it where the game wrote it: the one game, ranked first.
    const Ended listed = run({"wine", (bin / "blokwerk-bestenliste.exe").string()}, bin);
    EXPECT_EQ(listed.status, 0) << listed.errors;
    EXPECT_TRUE(listed.output.starts_with("Rang ")) << listed.output;
    EXPECT_NE(listed.output.find("\r\n   1  "), std::string::npos) << listed.output;
}

INSTANTIATE_TEST_SUITE_P(Started, WindowsGame,
                         ::testing::Values(Streams::Redirected, Streams::Terminal),
                         [](const ::testing::TestParamInfo<Streams>& info) {
                             return info.param == Streams::Terminal ? "FromAConsole"
                                                                    : "WithItsOutputRedirected";
                         });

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
