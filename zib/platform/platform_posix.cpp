#include <sys/utsname.h>

#include <chrono>
#include <ctime>

#include "platform.hpp"

namespace zib::platform {

std::string systemName() {
    utsname names{};
    return uname(&names) == 0 ? std::string(names.sysname) : std::string();
}

double clockSeconds() {
    static const bool wallClock = systemName() == "Linux";
    if (wallClock) {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    }
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace zib::platform
