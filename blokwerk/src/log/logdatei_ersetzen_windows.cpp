#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string>

#include "blokwerk/logdatei.hpp"

namespace blokwerk {

namespace {

// The same steps as on POSIX systems. MoveFileEx with MOVEFILE_WRITE_THROUGH returns only once
// the move is on disk, which takes the place of flushing the directory.
class Ersetzung {
  public:
    Ersetzung(const std::filesystem::path& ziel, const Schreibnaht* naht)
        : ziel_(ziel),
          verzeichnis_(ziel.parent_path().empty() ? "." : ziel.parent_path()),
          naht_(naht) {}

    bool ausfuehren(std::string_view inhalt) {
        std::filesystem::path temp;
        const HANDLE datei = tempAnlegen(temp);
        if (datei == INVALID_HANDLE_VALUE) {
            return vorOrtSchreiben(inhalt);
        }
        if (!allesSchreiben(datei, inhalt) || !syncUndSchliessen(datei)) {
            ::DeleteFileW(temp.c_str());
            return false;
        }
        if (!darf(Schreibschritt::umbenennen) ||
            !::MoveFileExW(temp.c_str(), ziel_.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            ::DeleteFileW(temp.c_str());
            return false;
        }
        darf(Schreibschritt::verzeichnis_sync);
        return true;
    }

  private:
    bool darf(Schreibschritt schritt) const {
        return naht_ == nullptr || !naht_->vor_schritt || naht_->vor_schritt(schritt);
    }

    // CREATE_NEW and the process id in the name keep two games that end at the same moment,
    // and leftovers of a crashed one, from sharing a file.
    HANDLE tempAnlegen(std::filesystem::path& temp) const {
        if (!darf(Schreibschritt::temp_anlegen)) {
            return INVALID_HANDLE_VALUE;
        }
        const std::wstring stamm =
            ziel_.filename().wstring() + L"." + std::to_wstring(::GetCurrentProcessId()) + L".";
        for (int versuch = 0; versuch < 100; ++versuch) {
            temp = verzeichnis_ / (stamm + std::to_wstring(versuch) + L".tmp");
            const HANDLE datei = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL, nullptr);
            if (datei != INVALID_HANDLE_VALUE) {
                return datei;
            }
            if (::GetLastError() != ERROR_FILE_EXISTS) {
                return INVALID_HANDLE_VALUE;
            }
        }
        return INVALID_HANDLE_VALUE;
    }

    bool vorOrtSchreiben(std::string_view inhalt) const {
        if (!darf(Schreibschritt::vor_ort_oeffnen)) {
            return false;
        }
        const HANDLE datei = ::CreateFileW(ziel_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (datei == INVALID_HANDLE_VALUE) {
            return false;
        }
        return allesSchreiben(datei, inhalt) && syncUndSchliessen(datei);
    }

    // Closes the file when it fails.
    bool allesSchreiben(HANDLE datei, std::string_view inhalt) const {
        const std::size_t block = naht_ != nullptr ? std::max<std::size_t>(naht_->blockgroesse, 1)
                                                   : Schreibnaht{}.blockgroesse;
        while (!inhalt.empty()) {
            DWORD geschrieben = 0;
            const auto anzahl = static_cast<DWORD>(
                std::min<std::size_t>({block, inhalt.size(), std::size_t{1} << 30}));
            if (!darf(Schreibschritt::daten_schreiben) ||
                !::WriteFile(datei, inhalt.data(), anzahl, &geschrieben, nullptr) ||
                geschrieben == 0) {
                ::CloseHandle(datei);
                return false;
            }
            inhalt.remove_prefix(geschrieben);
        }
        return true;
    }

    // Always closes the file.
    bool syncUndSchliessen(HANDLE datei) const {
        if (!darf(Schreibschritt::datei_sync) || !::FlushFileBuffers(datei) ||
            !darf(Schreibschritt::datei_schliessen)) {
            ::CloseHandle(datei);
            return false;
        }
        return ::CloseHandle(datei) != 0;
    }

    const std::filesystem::path& ziel_;
    const std::filesystem::path verzeichnis_;
    const Schreibnaht* naht_;
};

}  // namespace

bool Logdatei::ersetzen(const std::filesystem::path& datei, std::string_view inhalt,
                        const Schreibnaht* naht) {
    return Ersetzung(datei, naht).ausfuehren(inhalt);
}

}  // namespace blokwerk
