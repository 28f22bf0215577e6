#include "blokwerk/logdatei.hpp"

#ifdef _WIN32
#include <array>
#include <fstream>
#else
#include "ausgabedatei.hpp"
#endif

namespace blokwerk {

std::optional<std::string> Logdatei::laden(const std::filesystem::path& datei) {
#ifdef _WIN32
    // A name in the working directory can be neither a FIFO nor a device on Windows, so a plain
    // stream will do; only the cap is needed.
    std::ifstream strom(datei, std::ios::binary);
    if (!strom) {
        return std::nullopt;
    }
    // read() rather than a stream-buffer iterator: only read() turns a failing read (a
    // directory, an I/O error) into the stream's bad state instead of a quiet end of file.
    std::string bytes;
    std::array<char, 4096> puffer;
    while (strom.read(puffer.data(), puffer.size()) || strom.gcount() > 0) {
        bytes.append(puffer.data(), static_cast<std::size_t>(strom.gcount()));
        if (bytes.size() > HOECHSTGROESSE) {
            return std::nullopt;
        }
    }
    if (strom.bad()) {
        return std::nullopt;
    }
    return bytes;
#else
    return detail::regulaereDateiLesen(datei, HOECHSTGROESSE);
#endif
}

}  // namespace blokwerk
