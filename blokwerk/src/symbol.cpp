#include "symbol.hpp"

#include <string>
#include <system_error>

#include "programmordner.hpp"

namespace blokwerk {

void symbolZeigen(zib::Pool& fenster) {
    const std::filesystem::path datei = programmordner() / ".." / BLOKWERK_SYMBOL;
    std::error_code fehler;
    if (!std::filesystem::is_regular_file(datei, fehler)) {
        return;  // a program file copied away by itself keeps the toolkit's icon
    }
    const std::u8string name = datei.u8string();
    try {
        fenster.seticon(std::string(name.begin(), name.end()));
    } catch (const zib::TkError&) {
        // A damaged picture costs the window its icon, never the game.
    }
}

}  // namespace blokwerk
