#include <array>
#include <fstream>

#include "blokwerk/logdatei.hpp"

namespace blokwerk {

std::optional<std::string> Logdatei::laden(const std::filesystem::path& datei) {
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
    }
    if (strom.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace blokwerk
