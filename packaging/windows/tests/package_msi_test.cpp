#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "blokwerk/spiellog.hpp"
#include "game_screen.hpp"
#include "screen_watch.hpp"
#include "tk_test_support.hpp"
#include "wine_programs.hpp"

// The computer room's MSI package as a room installs it: silently with msiexec into Wine's
// prefix, played from its start menu entry, replaced by a newer package and removed again. What
// Windows itself says of the installation (the link's fields, the installed products) is asked
// through Windows' own interfaces by the installation probe.
namespace zib::testing {
namespace {

namespace fs = std::filesystem;

const std::string upgradeCode = "{B4C4A86A-99B5-4F1B-9724-234A22F43E42}";

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Every file below `top` by its path from there, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& top) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), top).generic_string()] = bytesOf(entry.path());
        }
    }
    return files;
}

// A path of Wine's prefix as Linux and as Windows name it.
fs::path linuxPath(const std::string& windowsPath) {
    const Ended converted = run({"winepath", "-u", windowsPath}, ZIB_WINE_PREFIX);
    return fs::weakly_canonical(linesOf(converted.output).at(0));
}
std::string windowsPath(const fs::path& path) {
    return linesOf(run({"winepath", "-w", path.string()}, ZIB_WINE_PREFIX).output).at(0);
}

class MsiPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startWine(); }
    // The prefix is shared with the download's tests: no installation outlives a test.
    void SetUp() override { removeEveryVersion(); }
    void TearDown() override { removeEveryVersion(); }

    // msiexec run as a room's script runs it, in the package's folder.
    static Ended msiexec(const std::string& action, const fs::path& package) {
        return run({"wine", "msiexec", action, package.filename().string(), "/qn"},
                   package.parent_path());
    }
    static Ended probe(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{"wine", ZIB_INSTALLATION_PROBE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run(argv, ZIB_WINE_PREFIX);
    }
    // The installed versions of the package, as Windows lists the products of its upgrade code.
    static std::vector<std::string> installedVersions() {
        std::vector<std::string> versions;
        for (const std::string& product : linesOf(probe({"products", upgradeCode}).output)) {
            versions.push_back(product.substr(product.find(' ') + 1));
        }
        return versions;
    }
    static void removeEveryVersion() {
        for (const std::string& product : linesOf(probe({"products", upgradeCode}).output)) {
            run({"wine", "msiexec", "/x", product.substr(0, product.find(' ')), "/qn"},
                ZIB_WINE_PREFIX);
        }
    }

    static fs::path programFiles() { return linuxPath("C:\\Program Files\\Blokwerk"); }
    // The start menu's programs folder as Windows names it: all users' ("common-programs") or
    // the installing user's ("programs").
    static fs::path startMenu(const std::string& which) {
        return linuxPath(linesOf(probe({"folder", which}).output).at(0));
    }
    // The start menu entries named Blokwerk, of all users and of every user.
    static std::vector<fs::path> startMenuEntries() {
        std::vector<fs::path> entries;
        const fs::path forAll = startMenu("common-programs") / "Blokwerk.lnk";
        if (fs::exists(forAll)) {
            entries.push_back(forAll);
        }
        const fs::path programs =
            "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Blokwerk.lnk";
        for (const fs::directory_entry& user : fs::directory_iterator(linuxPath("C:\\users"))) {
            if (fs::exists(user.path() / programs)) {
                entries.push_back(user.path() / programs);
            }
        }
        return entries;
    }

    TempDir folder_;
};

// The link, its game played to the end through it, and a removal that leaves the player's log:
// the room's whole path in one, as every step needs the one before.
TEST_F(MsiPackage, InstalledSilentlyItsStartMenuEntryPlaysInThePlayersFolderAndRemovalKeepsTheLog) {
    const Ended installed = msiexec("/i", ZIB_WINDOWS_MSI);
    ASSERT_EQ(installed.status, 0) << installed.output << installed.errors;
    EXPECT_EQ(installedVersions(), std::vector<std::string>{ZIB_VERSION});

    // The download's files, no more and no fewer, in Program Files.
    ASSERT_EQ(run({ZIB_CMAKE, "-E", "tar", "xf", ZIB_WINDOWS_PACKAGE}, folder_.path()).status, 0);
    const auto download = filesBelow(fs::path(folder_.path()) / ZIB_WINDOWS_PACKAGE_NAME);
    EXPECT_TRUE(filesBelow(programFiles()) == download) << "Program Files differs from the zip";

    // One entry, in the start menu of all users: the package is installed for every user.
    const std::vector<fs::path> entries = startMenuEntries();
    ASSERT_EQ(entries.size(), 1u) << "one start menu entry";
    EXPECT_EQ(entries[0], startMenu("common-programs") / "Blokwerk.lnk")
        << "not in the start menu of all users";
    EXPECT_FALSE(fs::exists(startMenu("programs") / "Blokwerk.lnk"));
    const std::vector<std::string> link = linesOf(probe({"link", windowsPath(entries[0])}).output);
    ASSERT_EQ(link.size(), 5u);
    EXPECT_EQ(link[0], "C:\\Program Files\\Blokwerk\\bin\\blokwerk.exe");
    // The variable itself, which every player's own folder replaces.
    EXPECT_TRUE(link[1].starts_with("%USERPROFILE%")) << link[1];
    const fs::path playerFolder = linuxPath(link[2]);
    EXPECT_EQ(playerFolder.parent_path(), linuxPath("C:\\users")) << "a user's own folder";
    EXPECT_TRUE(fs::is_directory(playerFolder));
    EXPECT_EQ(bytesOf(linuxPath(link[3])), bytesOf(ZIB_GAME_ICON)) << link[3];
    EXPECT_EQ(link[4], "0");

    // The game started as a click on the entry starts it.
    const fs::path log = playerFolder / blokwerk::Spiellog::DATEINAME;
    fs::remove(log);  // one of an earlier run of this test in the test's own prefix
    WindowWatch watch;
    Started game({"wine", ZIB_INSTALLATION_PROBE, "start", windowsPath(entries[0])},
                 ZIB_WINE_PREFIX);
    ASSERT_NO_FATAL_FAILURE(playAGameAndClose(watch));
    EXPECT_EQ(game.end().status, 0);
    const auto records = blokwerk::Spiellog::lesen(log);
    ASSERT_TRUE(records.has_value()) << "no log in the player's folder " << playerFolder;
    EXPECT_EQ(records->size(), 1u);
    const std::string logBytes = bytesOf(log);

    const Ended removed = msiexec("/x", ZIB_WINDOWS_MSI);
    EXPECT_EQ(removed.status, 0) << removed.output << removed.errors;
    EXPECT_TRUE(installedVersions().empty());
    EXPECT_FALSE(fs::exists(programFiles())) << "left behind in Program Files";
    EXPECT_TRUE(startMenuEntries().empty());
    EXPECT_EQ(bytesOf(log), logBytes) << "the player's log stays";
}

// A room installs the next version over the last without removing it first; a package older
// than the installed one is refused and changes nothing.
TEST_F(MsiPackage, ANewerPackageReplacesTheInstalledOneAndAnOlderOneIsRefused) {
    const fs::path newer = fs::path(folder_.path()) / "Blokwerk-newer-x64.msi";
    const Ended built = run({ZIB_CMAKE, "-DTREE=" ZIB_WINDOWS_TREE, "-DVERSION=" ZIB_VERSION ".1",
                             "-DOUTPUT=" + newer.string(), "-P", ZIB_MSI_SCRIPT},
                            folder_.path());
    ASSERT_EQ(built.status, 0) << built.output << built.errors;

    ASSERT_EQ(msiexec("/i", ZIB_WINDOWS_MSI).status, 0);
    const Ended upgraded = msiexec("/i", newer);
    EXPECT_EQ(upgraded.status, 0) << upgraded.output << upgraded.errors;
    EXPECT_EQ(installedVersions(), std::vector<std::string>{ZIB_VERSION ".1"});
    EXPECT_TRUE(fs::is_regular_file(programFiles() / "bin/blokwerk.exe"));
    EXPECT_EQ(startMenuEntries().size(), 1u);

    EXPECT_NE(msiexec("/i", ZIB_WINDOWS_MSI).status, 0) << "the older package was installed";
    EXPECT_EQ(installedVersions(), std::vector<std::string>{ZIB_VERSION ".1"});
    EXPECT_TRUE(fs::is_regular_file(programFiles() / "bin/blokwerk.exe"));
}

}  // namespace
}  // namespace zib::testing
