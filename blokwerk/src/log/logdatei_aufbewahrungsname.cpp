/*
 * Builds the name for a log set aside: "x.log" gives "x.log.defekt" for number 1, "x.log.defekt.3"
 * for 3.
 */
#include <string>

#include "blokwerk/logdatei.hpp"

namespace blokwerk {

std::filesystem::path Logdatei::aufbewahrungsname(const std::filesystem::path& datei, int nummer) {
    std::filesystem::path name = datei;
    name += ".defekt";
    if (nummer > 1) {
        name += ".";
        name += std::to_string(nummer);
    }
    return name;
}

}  // namespace blokwerk
