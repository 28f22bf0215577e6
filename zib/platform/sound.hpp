#pragma once

#include <string>

// Sound output of the operating system, one source per platform like platform.hpp.
namespace zib::platform {

// Plays the sound file `file`. In the foreground the call returns when the sound has ended; in
// the background it returns as soon as playing has started. A player that is missing or fails
// is ignored: sound is never worth stopping the program for.
void playSound(const std::string& file, bool background);

}  // namespace zib::platform
