#include <sys/stat.h>

#include "dateikennung.hpp"

namespace blokwerk::bestenliste {

std::optional<Dateikennung> dateikennung(const std::filesystem::path& datei) {
    struct stat angabe {};
    if (::stat(datei.c_str(), &angabe) != 0) {
        return std::nullopt;
    }
    return Dateikennung{static_cast<std::uint64_t>(angabe.st_dev),
                        static_cast<std::uint64_t>(angabe.st_ino)};
}

}  // namespace blokwerk::bestenliste
