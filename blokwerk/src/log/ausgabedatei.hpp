#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace blokwerk::detail {

// The few file-system calls that replacing the log needs, one source per operating system.
// Everything about their order and the promise "old file or new file" lives in one place,
// logdatei_ersetzen.cpp, above these calls.
class Ausgabedatei {
  public:
    enum class Modus {
        neu,            // create; fails when the name exists (see `existiert`)
        ueberschreiben  // create or truncate
    };

    // Opens `pfad` for writing. With Modus::neu, `existiert` tells whether it failed only
    // because the name was taken.
    static std::optional<Ausgabedatei> oeffnen(const std::filesystem::path& pfad, Modus modus,
                                               bool& existiert);

    Ausgabedatei(Ausgabedatei&& andere) noexcept;
    Ausgabedatei& operator=(Ausgabedatei&&) = delete;
    Ausgabedatei(const Ausgabedatei&) = delete;
    Ausgabedatei& operator=(const Ausgabedatei&) = delete;
    ~Ausgabedatei();  // closes a file that was not closed

    // Writes part of `daten`; the number of bytes written, 0 on failure.
    std::size_t schreiben(std::string_view daten);
    bool sync();
    // Closes the file once, whatever it reports.
    bool schliessen();
    // Gives the file the access rights of `vorbild`, where the system has such rights.
    void rechteVon(const std::filesystem::path& vorbild);

  private:
    explicit Ausgabedatei(std::intptr_t kennung) : kennung_(kennung) {}
    std::intptr_t kennung_;  // the descriptor or handle; -1 once closed
};

// Moves `von` over `nach`, replacing it in one step; true once the move is done.
bool umbenennen(const std::filesystem::path& von, const std::filesystem::path& nach);
void entfernen(const std::filesystem::path& pfad);
// Flushes the directory entry of a move to disk, where the system needs that.
void verzeichnisSync(const std::filesystem::path& verzeichnis);
// The running process's number, to keep temporary names of two games apart.
std::string prozessnummer();

}  // namespace blokwerk::detail
