#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <utility>

#include "ausgabedatei.hpp"

namespace blokwerk::detail {

namespace {

HANDLE handle(std::intptr_t kennung) { return reinterpret_cast<HANDLE>(kennung); }

}  // namespace

std::optional<Ausgabedatei> Ausgabedatei::oeffnen(const std::filesystem::path& pfad, Modus modus,
                                                  bool& existiert) {
    const HANDLE datei = ::CreateFileW(pfad.c_str(), GENERIC_WRITE, 0, nullptr,
                                       modus == Modus::neu ? CREATE_NEW : CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    existiert = datei == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS;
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
