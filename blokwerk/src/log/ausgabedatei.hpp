#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace blokwerk::detail {

// The few file-system calls that reading and replacing the log need, one source per operating
// system. Everything about their order and the promise "old file or new file" lives in one place,
// logdatei_ersetzen.cpp, above these calls.
class Ausgabedatei {
  public:
    // Creates `pfad` for writing; fails when the name exists, and `existiert` then tells
    // whether it failed only because the name was taken.
    static std::optional<Ausgabedatei> neuAnlegen(const std::filesystem::path& pfad,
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

    // Opens `pfad`, creating it if need be, for reading and writing without cutting it. Only a
    // regular file opens; nothing waits for the other end of a FIFO or pipe.
    static std::optional<Ausgabedatei> vorOrtOeffnen(const std::filesystem::path& pfad);
    // The current length, or nothing when the system cannot tell.
    std::optional<std::uint64_t> groesse();
    // Exactly `anzahl` bytes from `stelle` on, or nothing.
    std::optional<std::string> lesen(std::uint64_t stelle, std::size_t anzahl);
    // Moves the write position; `schreiben` goes on from there. `lesen` may move it too.
    bool springen(std::uint64_t stelle);
    // Cuts or extends the file to `laenge` bytes.
    bool kuerzen(std::uint64_t laenge);

  private:
    explicit Ausgabedatei(std::intptr_t kennung) : kennung_(kennung) {}
    std::intptr_t kennung_;  // the descriptor or handle; -1 once closed
};

// The whole content of a regular file at `pfad`, or nothing when it is anything else (a FIFO, a
// device, a directory), cannot be read, or holds more than `hoechstens` bytes. Never waits for
// a writer and never reads more than `hoechstens` + 1 bytes.
std::optional<std::string> regulaereDateiLesen(const std::filesystem::path& pfad,
                                               std::size_t hoechstens);

// Moves `von` over `nach`, replacing it in one step; true once the move is done.
bool umbenennen(const std::filesystem::path& von, const std::filesystem::path& nach);
void entfernen(const std::filesystem::path& pfad);
// Flushes the directory entry of a move to disk, where the system needs that.
void verzeichnisSync(const std::filesystem::path& verzeichnis);
// The running process's number, to keep temporary names of two games apart.
std::string prozessnummer();

}  // namespace blokwerk::detail
