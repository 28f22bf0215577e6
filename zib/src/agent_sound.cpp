#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "sound.hpp"
#include "zib/agent.hpp"
#include "zib/constants.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/obj.hpp"
#include "zib/zib_error.hpp"

namespace zib {
namespace {

// Opening a directory for reading succeeds on some systems; it is no sound file all the same.
bool readableFile(const std::string& name) {
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) {
        return false;
    }
    return std::ifstream(name, std::ios::binary).is_open();
}

}  // namespace

void Zib::beep() {
    Pool& owner = pool();
    owner.app()->call({"bell", "-displayof", owner.path()});
}

void Zib::sing(const std::string& song, bool background) {
    live();
    tk::wholeText(song);  // the file system and the player would see only its first part
    if (!readableFile(song)) {
        throw ZibError("Audiofile " + song + " not found.");
    }
    // Only these two systems have a player to hand the file to.
    if (OS_LINUX || OS_WINDOWS) {
        platform::playSound(song, background);
    }
}

}  // namespace zib
