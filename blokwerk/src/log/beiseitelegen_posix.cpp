#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "beiseitelegen.hpp"

namespace blokwerk::detail {

namespace {

// File systems without hard links (FAT, some network and FUSE mounts) refuse link() with one of
// these; a move that refuses to replace is then the next best thing.
bool keineHarteVerknuepfung(int fehler) {
    return fehler == EPERM || fehler == EOPNOTSUPP || fehler == ENOSYS || fehler == EMLINK ||
           fehler == EXDEV;
}

Beiseitelegen verschieben(const std::filesystem::path& von, const std::filesystem::path& nach) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0) {
        return Beiseitelegen::gelungen;
    }
    return errno == EEXIST ? Beiseitelegen::name_belegt : Beiseitelegen::misslungen;
#else
    // Without a move that refuses to replace, a check before a plain rename() could still lose
    // a file created in between; keeping nothing is the safer failure.
    (void)von;
    (void)nach;
    return Beiseitelegen::misslungen;
#endif
}

}  // namespace

Beiseitelegen beiseitelegen(const std::filesystem::path& von, const std::filesystem::path& nach) {
    // link() creates the new name only if it is free, in one step, and leaves the old one: the
    // rename that later puts the new log in place removes it.
    if (::link(von.c_str(), nach.c_str()) == 0) {
        return Beiseitelegen::gelungen;
    }
    const int fehler = errno;
    if (fehler == EEXIST) {
        return Beiseitelegen::name_belegt;
    }
    return keineHarteVerknuepfung(fehler) ? verschieben(von, nach) : Beiseitelegen::misslungen;
}

}  // namespace blokwerk::detail
