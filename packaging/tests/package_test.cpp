#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"

// The Debian packages as a lab gets them: built by CPack from this build (the fixture
// zib_packages_build), looked into with dpkg-deb, checked by lintian, unpacked into a scratch
// root with `dpkg -x`, so the machine's own package set stays as it is, and used from there.
namespace zib::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

const std::vector<std::string> programs = split(BLOKWERK_PACKAGE_PROGRAMS, ',');

bool haveTool(const std::string& name) { return fs::exists("/usr/bin/" + name); }

// The package file of this build's version, or "" when the fixture made none.
std::string packageFile(const std::string& package) {
    const std::string prefix = package + "_" ZIB_DEB_VERSION "_";
    if (fs::is_directory(ZIB_PACKAGE_DIR)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(ZIB_PACKAGE_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) && name.ends_with(".deb")) {
                return entry.path().string();
            }
        }
    }
    return "";
}

#define REQUIRE_PACKAGE(variable, package)                            \
    const std::string variable = packageFile(package);                \
    if (!haveTool("dpkg-deb"))                                        \
        GTEST_SKIP() << "dpkg-deb is missing (Debian package: dpkg)"; \
    ASSERT_NE(variable, "") << "no " << package << " package in " ZIB_PACKAGE_DIR

// The files (not folders) a package holds, as absolute paths.
std::set<std::string> contents(const std::string& deb, const TempDir& dir) {
    const ProcessResult listed = runProgram({"/usr/bin/dpkg-deb", "--contents", deb}, dir);
    EXPECT_EQ(listed.status, 0) << listed.output;
    std::set<std::string> files;
    for (const std::string& line : split(listed.output, '\n')) {
        const std::string path = line.substr(line.rfind(' ') + 1);  // "./usr/bin/blokwerk"
        if (!line.empty() && !path.ends_with("/")) {
            files.insert(path.substr(1));
        }
    }
    return files;
}

// The files of a source folder with the given ending, as installed into `destination`.
void addInstalled(std::set<std::string>& files, const std::string& sourceFolder,
                  const std::string& ending, const std::string& destination) {
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceFolder)) {
        if (entry.path().extension() == ending) {
            files.insert(destination + "/" + entry.path().filename().string());
        }
    }
}

std::set<std::string> expectedZibDev() {
    const std::string lib = "/usr/" ZIB_INSTALL_LIBDIR;
    std::set<std::string> files = {
        lib + "/libzib.a",
        lib + "/libzib_tk.a",
        lib + "/cmake/zib/zibConfig.cmake",
        lib + "/cmake/zib/zibConfigVersion.cmake",
        lib + "/cmake/zib/zibTargets.cmake",
        lib + "/cmake/zib/zibTargets-" ZIB_BUILD_TYPE ".cmake",
        lib + "/pkgconfig/zib.pc",
        "/usr/share/doc/zib-dev/copyright",
        "/usr/share/doc/zib-dev/changelog.Debian.gz",
    };
    addInstalled(files, ZIB_SOURCE_DIR "/zib/include/zib", ".hpp", "/usr/include/zib");
    addInstalled(files, ZIB_SOURCE_DIR "/zib/tk/include/zib/tk", ".hpp", "/usr/include/zib/tk");
    addInstalled(files, ZIB_SOURCE_DIR "/examples", ".cpp", "/usr/share/doc/zib-dev/examples");
    return files;
}

std::set<std::string> expectedBlokwerk() {
    std::set<std::string> files = {
        "/usr/share/applications/blokwerk.desktop",
        "/usr/share/icons/hicolor/48x48/apps/blokwerk.png",
        "/usr/share/icons/hicolor/256x256/apps/blokwerk.png",
        "/usr/share/doc/blokwerk/copyright",
        "/usr/share/doc/blokwerk/changelog.Debian.gz",
    };
    for (const std::string& program : programs) {
        files.insert("/usr/games/" + program);
        files.insert("/usr/share/man/man6/" + program + ".6.gz");
    }
    return files;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Unpacks a package into the scratch root `root` as dpkg would install it, without telling
// the machine's package database.
void unpack(const std::string& deb, const std::string& root, const TempDir& dir) {
    const ProcessResult unpacked = runProgram({"/usr/bin/dpkg-deb", "--extract", deb, root}, dir);
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
}

struct Expected {
    const char* package;
    std::set<std::string> (*files)();
};
const Expected expectedPackages[] = {{"zib-dev", expectedZibDev}, {"blokwerk", expectedBlokwerk}};

TEST(Packages, HoldExactlyTheListedFilesAndNothingOfTheBuildTree) {
    for (const Expected& expected : expectedPackages) {
        SCOPED_TRACE(expected.package);
        REQUIRE_PACKAGE(deb, expected.package);
        TempDir dir;
        const std::set<std::string> files = contents(deb, dir);
        EXPECT_EQ(files, expected.files());

        // No path of the machine that built the package inside: a file that names the build
        // or source folder would not work anywhere else. The static libraries are left out,
        // since the debug information of a test build names its sources.
        const std::string root = dir.file("root");
        unpack(deb, root, dir);
        for (const std::string& file : files) {
            if (file.ends_with(".a")) {
                continue;
            }
            const std::string text = fileText(root + file);
            EXPECT_EQ(text.find(ZIB_BUILD_DIR), std::string::npos) << file;
            EXPECT_EQ(text.find(ZIB_SOURCE_DIR), std::string::npos) << file;
        }
    }
}

// A field of the package's control file.
std::string field(const std::string& deb, const std::string& name, const TempDir& dir) {
    const ProcessResult shown = runProgram({"/usr/bin/dpkg-deb", "--field", deb, name}, dir);
    EXPECT_EQ(shown.status, 0) << shown.output;
    return shown.output.substr(0, shown.output.find('\n'));
}

TEST(Packages, NameTheirVersionMaintainerAndWhatTheyNeed) {
    TempDir dir;
    REQUIRE_PACKAGE(zibDev, "zib-dev");
    REQUIRE_PACKAGE(game, "blokwerk");
    for (const std::string& deb : {zibDev, game}) {
        EXPECT_EQ(field(deb, "Version", dir), ZIB_DEB_VERSION);
        EXPECT_NE(field(deb, "Maintainer", dir).find('<'), std::string::npos);
        EXPECT_GT(field(deb, "Description", dir).size(), 20u);
    }
    // What compiling and linking against the module needs; the compiler is the user's choice.
    EXPECT_EQ(field(zibDev, "Depends", dir), "tcl-dev, tk-dev, libx11-dev");
    // The game needs the run-time libraries only, as dpkg-shlibdeps found them.
    const std::string depends = field(game, "Depends", dir);
    for (const char* library : {"libtk8.6", "libtcl8.6", "libx11-6"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
}

TEST(Packages, LintianFindsNoError) {
    if (!haveTool("lintian")) {
        GTEST_SKIP() << "lintian is missing (Debian package: lintian)";
    }
    for (const char* package : {"zib-dev", "blokwerk"}) {
        SCOPED_TRACE(package);
        REQUIRE_PACKAGE(deb, package);
        TempDir dir;
        const ProcessResult checked =
            runProgram({"/usr/bin/lintian", "--fail-on", "error", deb}, dir);
        EXPECT_EQ(checked.status, 0) << checked.output;
    }
}

TEST(InstalledPackages, GameAndDemonstrationStartAndMapTheirWindows) {
    REQUIRE_PACKAGE(game, "blokwerk");
    TempDir dir;
    const std::string root = dir.file("root");
    unpack(game, root, dir);
    const struct {
        const char* program;
        const char* title;
    } windows[] = {{"blokwerk", "Blokwerk"}, {"zib-demo", "The Pool"}};
    for (const auto& [program, title] : windows) {
        SCOPED_TRACE(program);
        WindowWatch watch;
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

TEST(InstalledPackages, ZibPcBuildsAProgramThatRuns) {
    REQUIRE_PACKAGE(zibDev, "zib-dev");
    TempDir dir;
    const std::string root = dir.file("root");
    unpack(zibDev, root, dir);
    const std::string program = dir.file("consumer");

    // The README's line, with the compiler, the source and the program as the shell's $0..$2.
    const ProcessResult built =
        runProgram({"/bin/sh", "-c", "\"$0\" \"$1\" -o \"$2\" $(pkg-config --cflags --libs zib)",
                    ZIB_CXX, ZIB_SOURCE_DIR "/zib/tests/consumer_project/main.cpp", program},
                   dir, {"PKG_CONFIG_PATH=" + root + "/usr/" ZIB_INSTALL_LIBDIR "/pkgconfig"});
    ASSERT_EQ(built.status, 0) << built.output;
    const ProcessResult ran = runProgram({program}, dir);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, "zib 0.82: line in #ff0000\n");
}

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
