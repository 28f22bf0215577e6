#pragma once

#include "zib/zib.hpp"

namespace blokwerk {

// Gives the game's window the game's icon, the picture that the install puts beside the
// programs' folder (BLOKWERK_SYMBOL from the install's top: share/icons/...; the build puts it
// beside its own programs the same way). Without the file the window keeps the toolkit's icon.
void symbolZeigen(zib::Pool& fenster);

}  // namespace blokwerk
