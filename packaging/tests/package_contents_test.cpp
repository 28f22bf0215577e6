#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "package_test_support.hpp"
#include "process.hpp"

// What the packages hold and say about themselves, and what lintian, Debian's own checker,
// finds in them.
namespace zib::testing {
namespace {

namespace fs = std::filesystem;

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
#ifdef ZIB_PRECOMPILED_HEADER
    files.insert("/usr/include/zib/zib.hpp.gch");
#endif
    addInstalled(files, ZIB_SOURCE_DIR "/zib/include/zib", ".hpp", "/usr/include/zib");
    addInstalled(files, ZIB_SOURCE_DIR "/zib/include/zib/detail", ".hpp",
                 "/usr/include/zib/detail");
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
    for (const std::string& program : packagePrograms()) {
        files.insert("/usr/games/" + program);
        files.insert("/usr/share/man/man6/" + program + ".6.gz");
    }
    return files;
}

std::set<std::string> expectedZibGrade() {
    return {"/usr/bin/zib-grade", "/usr/share/man/man1/zib-grade.1.gz",
            "/usr/share/doc/zib-grade/copyright", "/usr/share/doc/zib-grade/changelog.Debian.gz"};
}

struct Expected {
    const char* package;
    std::set<std::string> (*files)();
};
const Expected expectedPackages[] = {
    {"zib-dev", expectedZibDev},
    {"blokwerk", expectedBlokwerk},
#ifdef ZIB_GRADE_PACKAGE  // where the grader is built
    {"zib-grade", expectedZibGrade},
#endif
};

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
    // Sound plays through SoX's `play`, needed when a program runs and never to build: the game's
    // package recommends it, and the module's suggests it for the programs made with it.
    EXPECT_EQ(field(game, "Recommends", dir), "sox");
    EXPECT_EQ(field(zibDev, "Suggests", dir), "sox");
#ifdef ZIB_GRADE_PACKAGE
    // The grader starts a virtual X server where there is no screen and runs each program in a
    // sandbox; the toolkit is the graded programs' business.
    REQUIRE_PACKAGE(grader, "zib-grade");
    EXPECT_EQ(field(grader, "Version", dir), ZIB_DEB_VERSION);
    const std::string graderDepends = field(grader, "Depends", dir);
    EXPECT_EQ(graderDepends.rfind("xvfb, bubblewrap, ", 0), 0u) << graderDepends;
    EXPECT_EQ(graderDepends.find("-dev"), std::string::npos) << graderDepends;
#endif
}

TEST(Packages, LintianFindsNoError) {
    if (!haveTool("lintian")) {
        GTEST_SKIP() << "lintian is missing (Debian package: lintian)";
    }
    for (const Expected& expected : expectedPackages) {
        const char* package = expected.package;
        SCOPED_TRACE(package);
        REQUIRE_PACKAGE(deb, package);
        TempDir dir;
        const ProcessResult checked =
            runProgram({"/usr/bin/lintian", "--fail-on", "error", deb}, dir);
        EXPECT_EQ(checked.status, 0) << checked.output;
    }
}

}  // namespace
}  // namespace zib::testing
