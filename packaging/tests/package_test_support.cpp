#include "package_test_support.hpp"

#include <filesystem>
#include <sstream>

#include "process.hpp"

namespace zib::testing {

namespace fs = std::filesystem;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

std::vector<std::string> packagePrograms() { return split(BLOKWERK_PACKAGE_PROGRAMS, ','); }

bool haveTool(const std::string& name) { return fs::exists("/usr/bin/" + name); }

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

void unpack(const std::string& deb, const std::string& root, const TempDir& dir) {
    const ProcessResult unpacked = runProgram({"/usr/bin/dpkg-deb", "--extract", deb, root}, dir);
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
}

}  // namespace zib::testing
