#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "package_test_support.hpp"
#include "private_screen.hpp"
#include "process.hpp"

// The packages in use: unpacked into a scratch root, the game and the demonstration start on
// the X server, a program is built with the unpacked zib.pc, and the menu entry is checked.
// What shows a window does it on an X server of the test's own, so that unpacking and
// compiling do not hold the shared screen.
namespace zib::testing {
namespace {

namespace fs = std::filesystem;

TEST(InstalledPackages, GameAndDemonstrationStartAndMapTheirWindows) {
    REQUIRE_PACKAGE(game, "blokwerk");
    TempDir dir;
    const std::string root = dir.file("root");
    unpack(game, root, dir);
    const struct {
        const char* program;
        const char* title;
    } windows[] = {{"blokwerk", "Blokwerk"}, {"zib-demo", "The Pool"}};
    PrivateScreen screen;
    // One watch for both programs, open from before the first starts until the last has ended.
    // Its connection is then the server's only client between the two: were it closed there,
    // a virtual X server that resets when its last client leaves (Xvfb does by default) could
    // drop the next connection in the middle of that reset, and XOpenDisplay would fail.
    WindowWatch watch;
    for (const auto& [program, title] : windows) {
        SCOPED_TRACE(program);
        const pid_t pid = startProgram({root + "/usr/games/" + program}, dir.path());
        ASSERT_NE(pid, 0);
        const WindowWatch::Mapped window = watch.waitForMap(title, 30000);
        if (window.window == 0) {
            kill(pid, SIGKILL);
        } else {
            watch.sendCloseRequest(window.window);
        }
        EXPECT_EQ(waitForExit(pid), window.window == 0 ? -1 : 0);
        EXPECT_NE(window.window, 0u) << "no window appeared";
    }
}

// zib-dev unpacked into the folder: the environment setting that makes pkg-config find its
// zib.pc.
std::string unpackedZibPc(const std::string& zibDev, const TempDir& dir) {
    const std::string root = dir.file("root");
    unpack(zibDev, root, dir);
    return "PKG_CONFIG_PATH=" + root + "/usr/" ZIB_INSTALL_LIBDIR "/pkgconfig";
}

TEST(InstalledPackages, ZibPcBuildsAProgramThatRuns) {
    REQUIRE_PACKAGE(zibDev, "zib-dev");
    TempDir dir;
    const std::string pkgConfigPath = unpackedZibPc(zibDev, dir);
    const std::string program = dir.file("consumer");

    // The README's line, with the compiler, the source and the program as the shell's $0..$2.
    const ProcessResult built =
        runProgram({"/bin/sh", "-c", "\"$0\" \"$1\" -o \"$2\" $(pkg-config --cflags --libs zib)",
                    ZIB_CXX, ZIB_SOURCE_DIR "/zib/tests/consumer_project/main.cpp", program},
                   dir, {pkgConfigPath});
    ASSERT_EQ(built.status, 0) << built.output;
    PrivateScreen screen;
    const ProcessResult ran = runProgram({program}, dir);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, "zib 0.82: line in #ff0000\n");
}

#ifdef ZIB_PRECOMPILED_HEADER  // the packages are built with g++
// The package's zib.hpp.gch is what g++ reads for a program whose first line includes
// "zib/zib.hpp", compiled with the flags zib.pc gives; with other flags it reads the headers and
// builds all the same. (`-H` lists what g++ reads: "! " marks a precompiled header taken.)
TEST(InstalledPackages, ZibPcTakesThePrecompiledHeaderWhereTheFlagsAreTheSame) {
    REQUIRE_PACKAGE(zibDev, "zib-dev");
    TempDir dir;
    const std::string pkgConfigPath = unpackedZibPc(zibDev, dir);
    const std::string source = dir.file("first.cpp");
    std::ofstream(source)
        << "#include \"zib/zib.hpp\"\n\nint main() { return zib::ZIBVERSION[0] - '0'; }\n";
    const std::string taken = "/include/zib/zib.hpp.gch";
    for (const std::string flags : {"", "-O2", "-g"}) {
        SCOPED_TRACE(flags);
        const ProcessResult built = runProgram(
            {"/bin/sh", "-c", "\"$0\" -H $3 -c \"$1\" -o \"$2\" $(pkg-config --cflags zib)",
             ZIB_CXX, source, dir.file("first.o"), flags},
            dir, {pkgConfigPath});
        ASSERT_EQ(built.status, 0) << built.output;
        bool precompiled = false;
        for (const std::string& line : split(built.output, '\n')) {
            precompiled = precompiled || (line.starts_with("! ") && line.ends_with(taken));
        }
        EXPECT_EQ(precompiled, flags.empty()) << built.output.substr(0, 2000);
    }
}
#endif

// Width and height from a PNG file's header chunk, which always comes first.
std::pair<int, int> pngSize(const std::string& bytes) {
    auto number = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 4 && i < bytes.size(); ++i) {
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        }
        return value;
    };
    return {number(16), number(20)};
}

#ifdef ZIB_GRADE_PACKAGE  // where the grader is built
TEST(InstalledPackages, TheGraderRunsAndComparesAProgramOnAVirtualXServerOfItsOwn) {
    REQUIRE_PACKAGE(grader, "zib-grade");
    TempDir dir;
    const std::string root = dir.file("root");
    unpack(grader, root, dir);
    const std::string zibGrade = root + "/usr/bin/zib-grade";
    const std::string drawing = dir.file("house.json");
    const ProcessResult ran = runProgram(
        {zibGrade, "run", "--private-display", "--save", drawing, "--", ZIB_GRADE_HOUSE}, dir);
    ASSERT_EQ(ran.status, 0) << ran.output;
    const ProcessResult compared = runProgram({zibGrade, "compare", drawing, drawing}, dir);
    EXPECT_EQ(compared.status, 0) << compared.output;
}
#endif

TEST(InstalledPackages, MenuEntryIsValidAndNamesTheInstalledGameAndIcons) {
    REQUIRE_PACKAGE(game, "blokwerk");
    if (!haveTool("desktop-file-validate")) {
        GTEST_SKIP() << "desktop-file-validate is missing (Debian package: desktop-file-utils)";
    }
    TempDir dir;
    const std::string root = dir.file("root");
    unpack(game, root, dir);
    const std::string entry = root + "/usr/share/applications/blokwerk.desktop";
    const ProcessResult validated = runProgram({"/usr/bin/desktop-file-validate", entry}, dir);
    EXPECT_EQ(validated.status, 0);
    EXPECT_EQ(validated.output, "");

    const std::string text = fileText(entry);
    EXPECT_NE(text.find("\nExec=blokwerk\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(root + "/usr/games/blokwerk"));  // on the PATH of Debian's users
    EXPECT_NE(text.find("\nIcon=blokwerk\n"), std::string::npos);
    for (int size : {48, 256}) {
        const std::string icon = root + "/usr/share/icons/hicolor/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/blokwerk.png";
        EXPECT_EQ(pngSize(fileText(icon)), std::make_pair(size, size)) << icon;
    }
}

// The icon in the repository is what the catalogue draws: a changed piece colour or shape
// without a new icon shows here.
TEST(Icon, IsTheOneTheCatalogueDraws) {
    TempDir dir;
    PrivateScreen screen;
    const ProcessResult drawn = runProgram({BLOKWERK_SYMBOL, dir.path()}, dir);
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    for (const char* name : {"blokwerk-48.png", "blokwerk-256.png"}) {
        EXPECT_TRUE(fileText(dir.file(name)) ==
                    fileText(ZIB_SOURCE_DIR "/packaging/icons/" + std::string(name)))
            << name << " differs: run scripts/icon";
    }
}

}  // namespace
}  // namespace zib::testing
