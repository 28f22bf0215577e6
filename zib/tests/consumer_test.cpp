#include <gtest/gtest.h>

#include <string>

#include "private_screen.hpp"
#include "process.hpp"

// The module as its users get it: installed with `cmake --install` into a fresh prefix, then
// used by a program of their own, built with CMake's find_package(zib) and with one line of
// pkg-config, and run on the X server.
namespace zib {
namespace {

using testing::runProgram;

// A fresh install of the module from this build into the temporary folder's "prefix".
std::string install(const testing::TempDir& dir) {
    const std::string prefix = dir.file("prefix");
    const testing::ProcessResult installed =
        runProgram({ZIB_CMAKE, "--install", ZIB_BUILD_DIR, "--prefix", prefix}, dir);
    EXPECT_EQ(installed.status, 0) << installed.output;
    return prefix;
}

const char* const expectedOutput = "zib 0.82: line in #ff0000\n";

TEST(InstalledModule, ProgramWithFindPackageBuildsAndRuns) {
    testing::TempDir dir;
    const std::string prefix = install(dir);
    const std::string build = dir.file("build");

    const testing::ProcessResult configured =
        runProgram({ZIB_CMAKE, "-S", ZIB_CONSUMER_SOURCE, "-B", build, "-G", ZIB_GENERATOR,
                    "-DCMAKE_MAKE_PROGRAM=" ZIB_MAKE_PROGRAM, "-DCMAKE_CXX_COMPILER=" ZIB_CXX,
                    "-DCMAKE_PREFIX_PATH=" + prefix},
                   dir);
    ASSERT_EQ(configured.status, 0) << configured.output;
    const testing::ProcessResult built = runProgram({ZIB_CMAKE, "--build", build}, dir);
    ASSERT_EQ(built.status, 0) << built.output;

    testing::PrivateScreen screen;
    const testing::ProcessResult ran = runProgram({build + "/consumer"}, dir);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, expectedOutput);
}

TEST(InstalledModule, ProgramBuiltWithOneLineOfPkgConfigRuns) {
    testing::TempDir dir;
    const std::string prefix = install(dir);
    const std::string program = dir.file("consumer");

    // The README's line, with the compiler, the source and the program as the shell's $0..$2.
    const testing::ProcessResult built =
        runProgram({"/bin/sh", "-c", "\"$0\" \"$1\" -o \"$2\" $(pkg-config --cflags --libs zib)",
                    ZIB_CXX, ZIB_CONSUMER_SOURCE "/main.cpp", program},
                   dir, {"PKG_CONFIG_PATH=" + prefix + "/" ZIB_INSTALL_LIBDIR "/pkgconfig"});
    ASSERT_EQ(built.status, 0) << built.output;

    testing::PrivateScreen screen;
    const testing::ProcessResult ran = runProgram({program}, dir);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, expectedOutput);
}

}  // namespace
}  // namespace zib
