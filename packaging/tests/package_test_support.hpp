#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tk_test_support.hpp"

// What the package tests share: the packages that the fixture zib_packages_build made from this
// build, the tools that look into them, and unpacking into a scratch root with
// `dpkg-deb --extract`, which leaves the machine's own package set as it is.
namespace zib::testing {

std::vector<std::string> split(const std::string& text, char separator);

// The programs of the game's package.
std::vector<std::string> packagePrograms();

bool haveTool(const std::string& name);

// The package file of this build's version, or "" when the fixture made none.
std::string packageFile(const std::string& package);

// Unpacks a package into the scratch root `root` as dpkg would install it, without telling
// the machine's package database.
void unpack(const std::string& deb, const std::string& root, const TempDir& dir);

}  // namespace zib::testing

// Skips the test where dpkg-deb is missing; fails it where the package was not built.
#define REQUIRE_PACKAGE(variable, package)                             \
    const std::string variable = ::zib::testing::packageFile(package); \
    if (!::zib::testing::haveTool("dpkg-deb"))                         \
        GTEST_SKIP() << "dpkg-deb is missing (Debian package: dpkg)";  \
    ASSERT_NE(variable, "") << "no " << package << " package in " ZIB_PACKAGE_DIR
