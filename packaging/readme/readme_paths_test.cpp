#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "private_screen.hpp"
#include "readme_blocks.hpp"
#include "test_platform.hpp"
#include "tk_test_support.hpp"

// The users' paths, run as the README spells them, each in a folder of its own under
// readme-paths/ of the build folder (left there after the run, to look into a failure), from a
// clean copy of the tree: the by-hand build with CMake's default generator and compiler, the
// same with clang++, programs of one's own built against that install with pkg-config and with
// CMake, and the repository taken into a project with add_subdirectory; and the quick start,
// scripts/start, from a clean copy. The programs then start, each check's on an X server of
// its own, and end as a person ends them: their window maps, and the window manager's close
// request closes it.
namespace zib::testing {
namespace {

namespace fs = std::filesystem;

const fs::path pathsDir = ZIB_README_PATHS_DIR;
const fs::path sourceDir = ZIB_SOURCE_DIR;
// The install of the default by-hand build, which the programs of one's own use.
const fs::path installHome = pathsDir / "by-hand" / "home";

std::string fileText(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

std::vector<std::string> block(const std::string& name) {
    return readmeBlock(fileText(sourceDir / "README.md"), name);
}

// A block that ends with the line starting the program it built: all lines but that one.
std::vector<std::string> allButTheStart(std::vector<std::string> lines) {
    lines.pop_back();
    return lines;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Shell lines that copy the tree as git holds it into `to`: the last commit with the changes
// of tracked files made since (a stash commit, which touches neither the work tree nor the
// index), so that nothing of the work tree's build folders or untracked files gets in.
std::vector<std::string> cleanCopyInto(const fs::path& to) {
    return {"tree=$(git -c user.name=readme-check -c user.email=readme-check@localhost -C " +
                quoted(sourceDir) + " stash create)",
            "mkdir -p " + quoted(to),
            "git -C " + quoted(sourceDir) + " archive \"${tree:-HEAD}\" | tar -x -C " + quoted(to)};
}

// Runs shell lines with bash in `workdir` as a user's shell would, with `home` as HOME (where
// ~/.local lies) and `compiler` as CXX ("": CMake's own choice). What the test's environment
// sets for CMake, the compiler or pkg-config is cleared first: `cmake --build` runs one job at
// a time, as a user's does unless told otherwise. The lines run at a lower priority: the builds
// fill the time that the tests taking turns on the shared screen leave idle, without slowing
// those down. The output goes to a log beside the folder; on failure the test shows its end.
void runLines(const std::vector<std::string>& lines, const fs::path& workdir, const fs::path& home,
              const std::string& compiler = "") {
    const fs::path script = workdir.string() + ".sh";
    const fs::path log = workdir.string() + ".log";
    std::string text = "set -e\nexec >" + quoted(log) + " 2>&1\n";
    text += "unset CMAKE_GENERATOR CMAKE_BUILD_TYPE CMAKE_BUILD_PARALLEL_LEVEL CMAKE_PREFIX_PATH\n";
    text += "unset CMAKE_TOOLCHAIN_FILE CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS PKG_CONFIG_PATH\n";
    text += "unset MAKEFLAGS MFLAGS MAKELEVEL DESTDIR\n";
    text += "export HOME=" + quoted(home) + "\n";
    if (!compiler.empty()) {
        text += "export CXX=" + compiler + "\n";
    }
    text += "cd " + quoted(workdir) + "\nset -x\n" + joined(lines);
    writeFile(script, text);
    ChildProcess shell({"/usr/bin/nice", "-n", "10", "/bin/bash", script.string()}, {});
    const int status = shell.wait();
    std::string output = fileText(log);
    if (output.size() > 6000) {
        output = "...\n" + output.substr(output.size() - 6000);
    }
    ASSERT_EQ(status, 0) << "README lines in " << workdir << " failed:\n" << output;
}

// The README's by-hand build in a clean copy of the tree, installed into the folder's home.
void buildByHand(const std::string& name, const std::string& compiler) {
    const fs::path folder = pathsDir / name;
    const fs::path source = folder / "source";
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    ASSERT_NO_FATAL_FAILURE(runLines(cleanCopyInto(source), folder, folder / "home"));
    ASSERT_NO_FATAL_FAILURE(runLines(block("by-hand"), source, folder / "home", compiler));

    EXPECT_TRUE(fs::exists(source / "build" / "Makefile")) << "not CMake's default generator";
    const fs::path installed = folder / "home" / ".local";
    for (const char* file :
         {"bin/blokwerk", "bin/blokwerk-bestenliste", "bin/zib-demo", "include/zib/zib.hpp",
          "lib/libzib.a", "lib/libzib_tk.a", "lib/pkgconfig/zib.pc",
          "lib/cmake/zib/zibConfig.cmake", "share/man/man6/blokwerk.6.gz"}) {
        EXPECT_TRUE(fs::exists(installed / file)) << file << " is not installed";
    }
    // Debian's own files go into the packages only.
    for (const char* package : {"zib-dev", "blokwerk", "zib-grade"}) {
        for (const char* file : {"copyright", "changelog.Debian.gz"}) {
            EXPECT_FALSE(fs::exists(installed / "share/doc" / package / file)) << package << file;
        }
    }
    // The headers precompiled by g++, which clang++ would not read.
    EXPECT_EQ(fs::exists(installed / "include/zib/zib.hpp.gch"), compiler != "clang++");
}

TEST(ReadmeByHand, BuildsAndInstallsWithTheDefaultGeneratorAndCompiler) {
    buildByHand("by-hand", "");
}

TEST(ReadmeByHand, BuildsAndInstallsWithClang) {
    buildByHand("by-hand-clang", "clang++");
    EXPECT_NE(fileText(pathsDir / "by-hand-clang/source/build/CMakeCache.txt")
                  .find("CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/clang++"),
              std::string::npos);
}

// A program of one's own, spiral.cpp in a folder of its own, built by the lines of a README
// block: `buildBlock` names it; for CMake the folder holds the README's CMakeLists.txt too.
struct Program {
    fs::path folder;
    std::string buildBlock;  // "pkg-config" or "cmake-build"
    std::string title;       // of its window
};

const Program firstWithPkgConfig{pathsDir / "use/first-program-pkg-config", "pkg-config",
                                 "The Pool"};
const Program firstWithCMake{pathsDir / "use/first-program-cmake", "cmake-build", "The Pool"};
const Program spiralWithPkgConfig{pathsDir / "use/spiral-pkg-config", "pkg-config", "Spiral"};
const Program spiralWithCMake{pathsDir / "use/spiral-cmake", "cmake-build", "Spiral"};
const Program spiralInASubdirectoryProject{pathsDir / "add-subdirectory", "cmake-build", "Spiral"};

void writeProgram(const Program& program, const std::string& source,
                  const std::vector<std::string>& cmakeLists) {
    fs::remove_all(program.folder);
    fs::create_directories(program.folder);
    writeFile(program.folder / "spiral.cpp", source);
    if (program.buildBlock == "cmake-build") {
        writeFile(program.folder / "CMakeLists.txt", joined(cmakeLists));
    }
}

TEST(ReadmeUse, ProgramsBuildAgainstTheInstall) {
    const std::string first = joined(block("first-program"));
    const std::string spiral = fileText(sourceDir / "examples/spiral.cpp");
    const std::vector<std::pair<Program, std::string>> programs = {{firstWithPkgConfig, first},
                                                                   {firstWithCMake, first},
                                                                   {spiralWithPkgConfig, spiral},
                                                                   {spiralWithCMake, spiral}};
    for (const auto& [program, source] : programs) {
        SCOPED_TRACE(program.folder);
        writeProgram(program, source, block("cmake-project"));
        runLines(allButTheStart(block(program.buildBlock)), program.folder, installHome);
    }
}

// The teacher's worked exercise: the reference and the two pupils' programs as the README shows
// them (a pupil's lines take the place of the reference's between making the pen and ready()),
// built as it says against the install, then graded and compared by the transcript's commands,
// whose output must be the transcript's, in the folder the transcript calls /home/t/house.
TEST(ReadmeUse, HouseExerciseGivesTheTranscript) {
    if (!fs::exists(installHome / ".local/bin/zib-grade")) {
        GTEST_SKIP() << "the grader is not built (it needs nlohmann-json3-dev)";
    }
    const fs::path folder = pathsDir / "use/house";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::vector<std::string> reference = block("house-reference");
    const auto madeBy = [&](const std::vector<std::string>& lines) {
        std::vector<std::string> program;
        bool inside = false;
        for (const std::string& line : reference) {
            if (line.find("pool.ready();") != std::string::npos) {
                program.insert(program.end(), lines.begin(), lines.end());
                inside = false;
            }
            if (!inside) {
                program.push_back(line);
            }
            inside = inside || line.find("zib::Zib pen(pool);") != std::string::npos;
        }
        return joined(program);
    };
    // Each program in a folder of its own, the one folder it sees when it is graded.
    for (const char* program : {"reference", "anna", "ben"}) {
        fs::create_directories(folder / program);
    }
    writeFile(folder / "reference/reference.cpp", joined(reference));
    writeFile(folder / "anna/anna.cpp", madeBy(block("house-anna")));
    writeFile(folder / "ben/ben.cpp", madeBy(block("house-ben")));

    // Each command of the transcript, its output gathered after it as a terminal shows it.
    std::vector<std::string> lines = {"export PATH=\"$HOME/.local/bin:$PATH\"",
                                      "export PKG_CONFIG_PATH=\"$HOME/.local/lib/pkgconfig\""};
    for (const char* program : {"reference", "anna", "ben"}) {
        const std::string named = std::string(program) + "/" + program;
        lines.push_back("c++ " + named + ".cpp -o " + named + " $(pkg-config --cflags --libs zib)");
    }
    std::string expected;
    for (const std::string& line : block("house-transcript")) {
        std::string shown = line;
        for (std::size_t at; (at = shown.find("/home/t/house")) != std::string::npos;) {
            shown.replace(at, 13, folder.string());
        }
        expected += shown + "\n";
        if (line.starts_with("$ ")) {
            lines.push_back("printf '%s\\n' '" + line + "' >>transcript.txt");
            lines.push_back(line.substr(2) + " >>transcript.txt 2>&1 || true");
        }
    }
    ASSERT_NO_FATAL_FAILURE(runLines(lines, folder, installHome));
    EXPECT_EQ(fileText(folder / "transcript.txt"), expected);
}

// The README's CMake project with its find_package line replaced by the add_subdirectory line,
// the repository copied into the folder that line names.
TEST(ReadmeUse, ProgramBuildsWithTheRepositoryAsASubdirectory) {
    const Program& program = spiralInASubdirectoryProject;
    std::vector<std::string> project = block("cmake-project");
    const std::vector<std::string> takeIn = block("add-subdirectory");
    ASSERT_EQ(takeIn.size(), 1u);
    bool replaced = false;
    for (std::string& line : project) {
        if (line.starts_with("find_package(zib")) {
            line = takeIn.front();
            replaced = true;
        }
    }
    ASSERT_TRUE(replaced) << "the README's CMake project has no find_package(zib ...) line";
    writeProgram(program, fileText(sourceDir / "examples/spiral.cpp"), project);
    const fs::path home = program.folder / "home";  // nothing installed there
    fs::create_directories(home);
    // The folder that the line names: "add_subdirectory(zib)" takes in zib/.
    const std::string named = takeIn.front().substr(takeIn.front().find('(') + 1);
    const fs::path repository = program.folder / named.substr(0, named.find_first_of(" )"));
    ASSERT_NO_FATAL_FAILURE(runLines(cleanCopyInto(repository), program.folder, home));
    runLines(allButTheStart(block(program.buildBlock)), program.folder, home);
}

// Starts each program by the last line of its block, waits for its window and closes it.
void startAndClose(const std::vector<Program>& programs) {
    PrivateScreen screen;
    WindowWatch watch;
    for (const Program& program : programs) {
        SCOPED_TRACE(program.folder);
        ChildProcess started({"/bin/bash", "-c", block(program.buildBlock).back()},
                             {.workingDir = program.folder.string(), .captureErrors = true});
        const WindowWatch::Mapped window = watch.waitForMap(program.title, 60000);
        if (window.window == 0) {
            started.kill();
            ADD_FAILURE() << "no window \"" << program.title << "\" appeared";
            continue;
        }
        watch.sendCloseRequest(window.window);
        EXPECT_EQ(started.wait(), 0) << started.errors();
    }
}

TEST(ReadmeUse, InstalledProgramsMapTheirWindowsAndClose) {
    startAndClose({firstWithPkgConfig, firstWithCMake, spiralWithPkgConfig, spiralWithCMake});
}

TEST(ReadmeUse, SubdirectoryProgramMapsItsWindowAndCloses) {
    startAndClose({spiralInASubdirectoryProject});
}

// The user's processor seconds and the system's of this process's ended children.
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The number of steps of a build that Ninja reported: N of its last "[n/N]".
int buildSteps(const std::string& output) {
    const std::size_t close = output.rfind("] ");
    const std::size_t open = output.rfind('[', close);
    const std::size_t slash = output.find('/', open);
    if (close == std::string::npos || open == std::string::npos || slash > close) {
        return 0;
    }
    return std::atoi(output.c_str() + slash + 1);
}

// The README's first command, from a clean copy: it builds the game alone and starts it. What
// the first start costs is reported (readme-paths/start.txt, and the test's output), not
// judged: the time depends on the machine and on what else runs on it.
TEST(ReadmeQuickStart, StartBuildsTheGameAndShowsItsWindow) {
    const fs::path folder = pathsDir / "start";
    const fs::path source = folder / "source";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(runLines(cleanCopyInto(source), folder, folder));

    PrivateScreen screen;
    WindowWatch watch;
    const double cpuBefore = childrenCpuSeconds();
    const auto started = std::chrono::steady_clock::now();
    ChildProcess start(
        {(source / "scripts/start").string()},
        {.workingDir = source.string(), .captureOutput = true, .captureErrors = true});
    const WindowWatch::Mapped window = watch.waitForMap("Blokwerk", 1500000);
    const std::chrono::duration<double> untilWindow = std::chrono::steady_clock::now() - started;
    if (window.window == 0) {
        start.kill();
    } else {
        watch.sendCloseRequest(window.window);
    }
    EXPECT_EQ(start.wait(), 0) << start.output() << start.errors();
    ASSERT_NE(window.window, 0u) << "the game's window did not appear";
    EXPECT_TRUE(fs::exists(source / "build/blokwerk/blokwerk-bestenliste"))
        << "the README names the score list after scripts/start";

    std::ostringstream report;
    report.precision(3);
    report << "scripts/start from a clean copy: " << buildSteps(start.output()) << " build steps, "
           << childrenCpuSeconds() - cpuBefore
           << " processor seconds (user and system: configure, build, the game), its window after "
           << untilWindow.count() << " s\n";
    writeFile(pathsDir / "start.txt", report.str());
    std::cout << report.str();
}

}  // namespace
}  // namespace zib::testing
