#include <system_error>

#include "programmordner.hpp"

namespace blokwerk {

std::filesystem::path programmordner() {
    std::error_code fehler;
    const std::filesystem::path programm = std::filesystem::read_symlink("/proc/self/exe", fehler);
    return fehler ? std::filesystem::path() : programm.parent_path();
}

}  // namespace blokwerk
