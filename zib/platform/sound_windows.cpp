#include <windows.h>
// windows.h first: the multimedia header relies on its types.
#include <mmsystem.h>

#include "sound.hpp"

namespace zib::platform {

void playSound(const std::string& file, bool background) {
    // Without SND_FILENAME the system first looks the name up among its registered sounds and
    // only then plays it as a file. In the foreground SND_NOSTOP leaves a sound of this program
    // that still plays alone; in the background a new sound cuts the old one off.
    // A failure is ignored.
    PlaySoundA(file.c_str(), nullptr, background ? SND_ASYNC : SND_NOSTOP);
}

}  // namespace zib::platform
