#include <windows.h>

#include "beiseitelegen.hpp"

namespace blokwerk::detail {

namespace {

bool nameBelegt(DWORD fehler) {
    return fehler == ERROR_ALREADY_EXISTS || fehler == ERROR_FILE_EXISTS;
}

}  // namespace

Beiseitelegen beiseitelegen(const std::filesystem::path& von, const std::filesystem::path& nach) {
    // A hard link keeps the old name until the new log replaces it; NTFS has them, FAT has not.
    if (::CreateHardLinkW(nach.c_str(), von.c_str(), nullptr)) {
        return Beiseitelegen::gelungen;
    }
    if (nameBelegt(::GetLastError())) {
        return Beiseitelegen::name_belegt;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails rather than replace a file of that name.
    if (::MoveFileExW(von.c_str(), nach.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return Beiseitelegen::gelungen;
    }
    return nameBelegt(::GetLastError()) ? Beiseitelegen::name_belegt : Beiseitelegen::misslungen;
}

}  // namespace blokwerk::detail
