#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "ausgabedatei.hpp"

namespace blokwerk::detail {

namespace {

HANDLE handle(std::intptr_t kennung) { return reinterpret_cast<HANDLE>(kennung); }

// Other programs may read the log, or move it aside, while the game has it open.
constexpr DWORD TEILEN = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The log's name may stand for a device ("CON", "COM1", a pipe) or a folder: only a file on a
// disk is read or rewritten, checked on the open handle, which no later change of the name can
// touch. Opening a pipe never waits for its other end.
HANDLE regulaerOeffnen(const std::filesystem::path& pfad, DWORD zugriff, DWORD anlegen) {
    const HANDLE datei = ::CreateFileW(pfad.c_str(), zugriff, TEILEN, nullptr, anlegen,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (datei == INVALID_HANDLE_VALUE) {
        return datei;
    }
    BY_HANDLE_FILE_INFORMATION angaben{};
    if (::GetFileType(datei) != FILE_TYPE_DISK || !::GetFileInformationByHandle(datei, &angaben) ||
        (angaben.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(datei);
        return INVALID_HANDLE_VALUE;
    }
    return datei;
}

std::optional<std::uint64_t> dateigroesse(HANDLE datei) {
    LARGE_INTEGER groesse{};
    if (!::GetFileSizeEx(datei, &groesse) || groesse.QuadPart < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(groesse.QuadPart);
}

bool alsStelle(std::uint64_t wert, LARGE_INTEGER& stelle) {
    if (wert > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
        return false;
    }
    stelle.QuadPart = static_cast<LONGLONG>(wert);
    return true;
}

// Up to `anzahl` bytes from `ab` on, fewer where the file ends first; nothing on a read error.
// Each read names its place (the OVERLAPPED offset), like pread; the buffer grows with what
// arrives, not with what was asked for.
std::optional<std::string> lesenAb(HANDLE datei, std::uint64_t ab, std::size_t anzahl) {
    constexpr std::size_t BLOCK = 64 * 1024;
    std::string bytes;
    while (bytes.size() < anzahl) {
        LARGE_INTEGER stelle{};
        if (!alsStelle(ab + bytes.size(), stelle)) {
            return std::nullopt;
        }
        const std::size_t bisher = bytes.size();
        bytes.resize(bisher + std::min(BLOCK, anzahl - bisher));
        OVERLAPPED ort{};
        ort.Offset = stelle.LowPart;
        ort.OffsetHigh = static_cast<DWORD>(stelle.HighPart);
        DWORD gelesen = 0;
        if (!::ReadFile(datei, bytes.data() + bisher, static_cast<DWORD>(bytes.size() - bisher),
                        &gelesen, &ort) &&
            ::GetLastError() != ERROR_HANDLE_EOF) {
            return std::nullopt;
        }
        bytes.resize(bisher + gelesen);
        if (gelesen == 0) {
            break;
        }
    }
    return bytes;
}

}  // namespace

std::optional<std::string> regulaereDateiLesen(const std::filesystem::path& pfad,
                                               std::size_t hoechstens) {
    const HANDLE datei = regulaerOeffnen(pfad, GENERIC_READ, OPEN_EXISTING);
    if (datei == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    // The stated size turns a large file away at once; reading one byte past the limit catches a
    // file that grows meanwhile.
    std::optional<std::string> bytes;
    const std::optional<std::uint64_t> groesse = dateigroesse(datei);
    if (groesse && *groesse <= hoechstens) {
        bytes = lesenAb(datei, 0, hoechstens + 1);
    }
    ::CloseHandle(datei);
    if (!bytes || bytes->size() > hoechstens) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<Ausgabedatei> Ausgabedatei::neuAnlegen(const std::filesystem::path& pfad,
                                                     bool& existiert) {
    const HANDLE datei = ::CreateFileW(pfad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    existiert = datei == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS;
    if (datei == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    return Ausgabedatei(reinterpret_cast<std::intptr_t>(datei));
}

std::optional<Ausgabedatei> Ausgabedatei::vorOrtOeffnen(const std::filesystem::path& pfad) {
    // OPEN_ALWAYS creates a missing file and, unlike CREATE_ALWAYS, never cuts an existing one.
    const HANDLE datei = regulaerOeffnen(pfad, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (datei == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    return Ausgabedatei(reinterpret_cast<std::intptr_t>(datei));
}

Ausgabedatei::Ausgabedatei(Ausgabedatei&& andere) noexcept
    : kennung_(std::exchange(andere.kennung_, -1)) {}

Ausgabedatei::~Ausgabedatei() { schliessen(); }

std::size_t Ausgabedatei::schreiben(std::string_view daten) {
    DWORD geschrieben = 0;
    const auto anzahl =
        static_cast<DWORD>(std::min<std::size_t>(daten.size(), std::size_t{1} << 30));
    if (!::WriteFile(handle(kennung_), daten.data(), anzahl, &geschrieben, nullptr)) {
        return 0;
    }
    return geschrieben;
}

bool Ausgabedatei::sync() { return ::FlushFileBuffers(handle(kennung_)) != 0; }

bool Ausgabedatei::schliessen() {
    if (kennung_ == -1) {
        return true;
    }
    return ::CloseHandle(handle(std::exchange(kennung_, -1))) != 0;
}

// Windows files carry no rights of the POSIX kind to copy.
void Ausgabedatei::rechteVon(const std::filesystem::path&) {}

std::optional<std::uint64_t> Ausgabedatei::groesse() { return dateigroesse(handle(kennung_)); }

std::optional<std::string> Ausgabedatei::lesen(std::uint64_t stelle, std::size_t anzahl) {
    auto bytes = lesenAb(handle(kennung_), stelle, anzahl);
    if (!bytes || bytes->size() != anzahl) {
        return std::nullopt;
    }
    return bytes;
}

bool Ausgabedatei::springen(std::uint64_t stelle) {
    LARGE_INTEGER ziel{};
    return alsStelle(stelle, ziel) &&
           ::SetFilePointerEx(handle(kennung_), ziel, nullptr, FILE_BEGIN) != 0;
}

// Sets the end of the file without moving the write position, as ftruncate does.
bool Ausgabedatei::kuerzen(std::uint64_t laenge) {
    FILE_END_OF_FILE_INFO ende{};
    return alsStelle(laenge, ende.EndOfFile) &&
           ::SetFileInformationByHandle(handle(kennung_), FileEndOfFileInfo, &ende, sizeof ende) !=
               0;
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on disk, which takes the place of
// flushing the directory.
bool umbenennen(const std::filesystem::path& von, const std::filesystem::path& nach) {
    return ::MoveFileExW(von.c_str(), nach.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void entfernen(const std::filesystem::path& pfad) { ::DeleteFileW(pfad.c_str()); }

void verzeichnisSync(const std::filesystem::path&) {}

std::string prozessnummer() { return std::to_string(::GetCurrentProcessId()); }

}  // namespace blokwerk::detail
