#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "blokwerk/spiellog.hpp"
#include "game_screen.hpp"
#include "screen_watch.hpp"
#include "tk_test_support.hpp"
#include "wine_programs.hpp"

// The Windows build as a player and a developer get it, run under Wine on the virtual X
// server: the player's download unpacked into an empty folder, and the installed module used by
// a program of a developer's own.
namespace zib::testing {
namespace {

namespace fs = std::filesystem;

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
    static void SetUpTestSuite() { startWine(); }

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
    ASSERT_NO_FATAL_FAILURE(playAGameAndClose(watch));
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
