#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ausgabedatei.hpp"

namespace blokwerk::detail {

std::optional<Ausgabedatei> Ausgabedatei::oeffnen(const std::filesystem::path& pfad, Modus modus,
                                                  bool& existiert) {
    const int art = modus == Modus::neu ? O_CREAT | O_EXCL : O_CREAT | O_TRUNC;
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CLOEXEC | art, 0666);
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
