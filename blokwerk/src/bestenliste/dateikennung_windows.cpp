#include <windows.h>

#include "dateikennung.hpp"

namespace blokwerk::bestenliste {

// The volume's serial number and the file's index on it: NTFS gives every hard link of a file
// the same index.
std::optional<Dateikennung> dateikennung(const std::filesystem::path& datei) {
    const HANDLE offen = ::CreateFileW(datei.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (offen == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION angabe{};
    const bool bekannt = ::GetFileInformationByHandle(offen, &angabe) != 0;
    ::CloseHandle(offen);
    if (!bekannt) {
        return std::nullopt;
    }
    return Dateikennung{angabe.dwVolumeSerialNumber,
                        (std::uint64_t{angabe.nFileIndexHigh} << 32) | angabe.nFileIndexLow};
}

}  // namespace blokwerk::bestenliste
