#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "test_platform.hpp"
#include "tk_test_support.hpp"

// The module as its users get it: installed with `cmake --install` into a fresh prefix, then
// used by a program of their own, built with CMake's find_package(zib) and with one line of
// pkg-config, and run on the X server.
namespace zib {
namespace {

struct Result {
    int status = -1;  // the exit status, or -1 when the program did not end normally
    std::string output;
};

// Runs a program with the environment of the test plus `extraEnvironment`, and collects what
// it writes on standard output and standard error.
Result run(const std::vector<std::string>& argv, const testing::TempDir&,
           const std::vector<std::pair<std::string, std::string>>& extraEnvironment = {}) {
    Result result;
    try {
        testing::ChildProcess child(
            argv, {.environment = extraEnvironment, .captureOutput = true, .captureErrors = true});
        result.status = child.wait();
        result.output = child.output() + child.errors();
    } catch (const std::runtime_error& error) {
        result.output = error.what();
    }
    return result;
}

// A fresh install of the module from this build into the temporary folder's "prefix".
std::string install(const testing::TempDir& dir) {
    const std::string prefix = dir.file("prefix");
    const Result installed = run({ZIB_CMAKE, "--install", ZIB_BUILD_DIR, "--prefix", prefix}, dir);
    EXPECT_EQ(installed.status, 0) << installed.output;
    return prefix;
}

const char* const expectedOutput = "zib 0.82: line in #ff0000\n";

TEST(InstalledModule, ProgramWithFindPackageBuildsAndRuns) {
    testing::TempDir dir;
    const std::string prefix = install(dir);
    const std::string build = dir.file("build");

    const Result configured =
        run({ZIB_CMAKE, "-S", ZIB_CONSUMER_SOURCE, "-B", build, "-G", ZIB_GENERATOR,
             "-DCMAKE_MAKE_PROGRAM=" ZIB_MAKE_PROGRAM, "-DCMAKE_CXX_COMPILER=" ZIB_CXX,
             "-DCMAKE_PREFIX_PATH=" + prefix},
            dir);
    ASSERT_EQ(configured.status, 0) << configured.output;
    const Result built = run({ZIB_CMAKE, "--build", build}, dir);
    ASSERT_EQ(built.status, 0) << built.output;

    const Result ran = run({build + "/consumer"}, dir);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, expectedOutput);
}

TEST(InstalledModule, ProgramBuiltWithOneLineOfPkgConfigRuns) {
    testing::TempDir dir;
    const std::string prefix = install(dir);
    const std::string program = dir.file("consumer");

    // The README's line, with the compiler, the source and the program as the shell's $0..$2.
    const Result built =
        run({"/bin/sh", "-c", "\"$0\" \"$1\" -o \"$2\" $(pkg-config --cflags --libs zib)", ZIB_CXX,
             ZIB_CONSUMER_SOURCE "/main.cpp", program},
            dir, {{"PKG_CONFIG_PATH", prefix + "/" ZIB_INSTALL_LIBDIR "/pkgconfig"}});
    ASSERT_EQ(built.status, 0) << built.output;

    const Result ran = run({program}, dir);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, expectedOutput);
}

}  // namespace
}  // namespace zib
