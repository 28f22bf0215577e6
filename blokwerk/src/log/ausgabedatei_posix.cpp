#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "ausgabedatei.hpp"

namespace blokwerk::detail {

namespace {

// The log's name may stand for anything: a FIFO, whose open would wait for its other end, a
// device, or a link to either. The name is checked before the open, so that no device sees one,
// and the open file again, as the name may have changed in between. O_NONBLOCK only keeps the
// open of a FIFO from waiting; on a regular file it changes nothing.
int regulaerOeffnen(const std::filesystem::path& pfad, int art) {
    struct stat vorher {};
    if (::stat(pfad.c_str(), &vorher) == 0 && !S_ISREG(vorher.st_mode)) {
        return -1;
    }
    const int fd = ::open(pfad.c_str(), art | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return -1;
    }
    struct stat offen {};
    if (::fstat(fd, &offen) != 0 || !S_ISREG(offen.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool alsStelle(std::uint64_t wert, off_t& stelle) {
    if (wert > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        return false;
    }
    stelle = static_cast<off_t>(wert);
    return true;
}

// Up to `anzahl` bytes from `ab` on, fewer where the file ends first; nothing on a read error.
// The buffer grows with what arrives, not with what was asked for.
std::optional<std::string> lesenAb(int fd, std::uint64_t ab, std::size_t anzahl) {
    constexpr std::size_t BLOCK = 64 * 1024;
    std::string bytes;
    while (bytes.size() < anzahl) {
        off_t stelle = 0;
        if (!alsStelle(ab + bytes.size(), stelle)) {
            return std::nullopt;
        }
        const std::size_t bisher = bytes.size();
        bytes.resize(bisher + std::min(BLOCK, anzahl - bisher));
        ssize_t gelesen = 0;
        do {
            gelesen = ::pread(fd, bytes.data() + bisher, bytes.size() - bisher, stelle);
        } while (gelesen < 0 && errno == EINTR);
        if (gelesen < 0) {
            return std::nullopt;
        }
        bytes.resize(bisher + static_cast<std::size_t>(gelesen));
        if (gelesen == 0) {
            break;
        }
    }
    return bytes;
}

}  // namespace

std::optional<std::string> regulaereDateiLesen(const std::filesystem::path& pfad,
                                               std::size_t hoechstens) {
    const int fd = regulaerOeffnen(pfad, O_RDONLY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat angabe {};
    std::optional<std::string> bytes;
    // The stated size turns a large file away at once; reading one byte past the limit catches a
    // file that grows, or that states no size, as some kernel files do.
    if (::fstat(fd, &angabe) == 0 && static_cast<std::uintmax_t>(angabe.st_size) <= hoechstens) {
        bytes = lesenAb(fd, 0, hoechstens + 1);
    }
    ::close(fd);
    if (!bytes || bytes->size() > hoechstens) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<Ausgabedatei> Ausgabedatei::neuAnlegen(const std::filesystem::path& pfad,
                                                     bool& existiert) {
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
    existiert = fd < 0 && errno == EEXIST;
    if (fd < 0) {
        return std::nullopt;
    }
    return Ausgabedatei(fd);
}

Ausgabedatei::Ausgabedatei(Ausgabedatei&& andere) noexcept
    : kennung_(std::exchange(andere.kennung_, -1)) {}

Ausgabedatei::~Ausgabedatei() { schliessen(); }

std::size_t Ausgabedatei::schreiben(std::string_view daten) {
    ssize_t geschrieben = 0;
    do {
        geschrieben = ::write(static_cast<int>(kennung_), daten.data(), daten.size());
    } while (geschrieben < 0 && errno == EINTR);
    return geschrieben > 0 ? static_cast<std::size_t>(geschrieben) : 0;
}

bool Ausgabedatei::sync() { return ::fsync(static_cast<int>(kennung_)) == 0; }

bool Ausgabedatei::schliessen() {
    if (kennung_ < 0) {
        return true;
    }
    // close() releases the descriptor even when it reports an error, so never twice.
    return ::close(static_cast<int>(std::exchange(kennung_, -1))) == 0;
}

void Ausgabedatei::rechteVon(const std::filesystem::path& vorbild) {
    struct stat alt {};
    if (::stat(vorbild.c_str(), &alt) == 0 && S_ISREG(alt.st_mode)) {
        ::fchmod(static_cast<int>(kennung_), alt.st_mode & 07777);
    }
}

std::optional<Ausgabedatei> Ausgabedatei::vorOrtOeffnen(const std::filesystem::path& pfad) {
    const int fd = regulaerOeffnen(pfad, O_RDWR | O_CREAT);
    if (fd < 0) {
        return std::nullopt;
    }
    return Ausgabedatei(fd);
}

std::optional<std::uint64_t> Ausgabedatei::groesse() {
    struct stat angabe {};
    if (::fstat(static_cast<int>(kennung_), &angabe) != 0 || angabe.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(angabe.st_size);
}

std::optional<std::string> Ausgabedatei::lesen(std::uint64_t stelle, std::size_t anzahl) {
    auto bytes = lesenAb(static_cast<int>(kennung_), stelle, anzahl);
    if (!bytes || bytes->size() != anzahl) {
        return std::nullopt;
    }
    return bytes;
}

bool Ausgabedatei::springen(std::uint64_t stelle) {
    off_t ziel = 0;
    return alsStelle(stelle, ziel) && ::lseek(static_cast<int>(kennung_), ziel, SEEK_SET) == ziel;
}

bool Ausgabedatei::kuerzen(std::uint64_t laenge) {
    off_t ziel = 0;
    if (!alsStelle(laenge, ziel)) {
        return false;
    }
    int ergebnis = 0;
    do {
        ergebnis = ::ftruncate(static_cast<int>(kennung_), ziel);
    } while (ergebnis < 0 && errno == EINTR);
    return ergebnis == 0;
}

bool umbenennen(const std::filesystem::path& von, const std::filesystem::path& nach) {
    return ::rename(von.c_str(), nach.c_str()) == 0;
}

void entfernen(const std::filesystem::path& pfad) { ::unlink(pfad.c_str()); }

void verzeichnisSync(const std::filesystem::path& verzeichnis) {
    const int fd = ::open(verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string prozessnummer() { return std::to_string(::getpid()); }

}  // namespace blokwerk::detail
