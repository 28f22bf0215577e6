#include "ausgabedatei.hpp"
#include "blokwerk/logdatei.hpp"

namespace blokwerk {

std::optional<std::string> Logdatei::laden(const std::filesystem::path& datei) {
    return detail::regulaereDateiLesen(datei, HOECHSTGROESSE);
}

}  // namespace blokwerk
