#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "blokwerk/logdatei.hpp"

namespace blokwerk {

namespace {

// One replacement of one file, step by step. Every step first asks the seam, if there is one.
class Ersetzung {
  public:
    Ersetzung(const std::filesystem::path& ziel, const Schreibnaht* naht)
        : ziel_(ziel),
          verzeichnis_(ziel.parent_path().empty() ? "." : ziel.parent_path()),
          naht_(naht) {}

    bool ausfuehren(std::string_view inhalt) {
        std::filesystem::path temp;
        const int fd = tempAnlegen(temp);
        if (fd < 0) {
            return vorOrtSchreiben(inhalt);
        }
        if (!allesSchreiben(fd, inhalt) || !syncUndSchliessen(fd)) {
            ::unlink(temp.c_str());
            return false;
        }
        if (!darf(Schreibschritt::umbenennen) || ::rename(temp.c_str(), ziel_.c_str()) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
        verzeichnisSync();
        return true;
    }

  private:
    bool darf(Schreibschritt schritt) const {
        return naht_ == nullptr || !naht_->vor_schritt || naht_->vor_schritt(schritt);
    }

    // A fresh file beside the target. O_EXCL and the process id in the name keep two games
    // that end at the same moment, and leftovers of a crashed one, from sharing a file.
    int tempAnlegen(std::filesystem::path& temp) const {
        if (!darf(Schreibschritt::temp_anlegen)) {
            return -1;
        }
        const std::string stamm =
            ziel_.filename().string() + "." + std::to_string(::getpid()) + ".";
        for (int versuch = 0; versuch < 100; ++versuch) {
            temp = verzeichnis_ / (stamm + std::to_string(versuch) + ".tmp");
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                rechteUebernehmen(fd);
                return fd;
            }
            if (errno != EEXIST) {
                return -1;
            }
        }
        return -1;
    }

    // Rewriting in place would have kept the file's permissions; the replacement keeps them too.
    void rechteUebernehmen(int fd) const {
        struct stat alt {};
        if (::stat(ziel_.c_str(), &alt) == 0 && S_ISREG(alt.st_mode)) {
            ::fchmod(fd, alt.st_mode & 07777);
        }
    }

    bool vorOrtSchreiben(std::string_view inhalt) const {
        if (!darf(Schreibschritt::vor_ort_oeffnen)) {
            return false;
        }
        const int fd = ::open(ziel_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            return false;
        }
        return allesSchreiben(fd, inhalt) && syncUndSchliessen(fd);
    }

    // Closes fd when it fails.
    bool allesSchreiben(int fd, std::string_view inhalt) const {
        const std::size_t block = naht_ != nullptr ? std::max<std::size_t>(naht_->blockgroesse, 1)
                                                   : Schreibnaht{}.blockgroesse;
        while (!inhalt.empty()) {
            if (!darf(Schreibschritt::daten_schreiben)) {
                ::close(fd);
                return false;
            }
            const ssize_t geschrieben = ::write(fd, inhalt.data(), std::min(block, inhalt.size()));
            if (geschrieben < 0 && errno == EINTR) {
                continue;
            }
            if (geschrieben <= 0) {
                ::close(fd);
                return false;
            }
            inhalt.remove_prefix(static_cast<std::size_t>(geschrieben));
        }
        return true;
    }

    // Always closes fd.
    bool syncUndSchliessen(int fd) const {
        if (!darf(Schreibschritt::datei_sync) || ::fsync(fd) != 0 ||
            !darf(Schreibschritt::datei_schliessen)) {
            ::close(fd);
            return false;
        }
        // close() releases the descriptor even when it reports an error, so never twice.
        return ::close(fd) == 0;
    }

    // The new file is already in place and readable; a directory that cannot be flushed (some
    // file systems refuse) only weakens the guarantee against a power cut, so it is no failure.
    void verzeichnisSync() const {
        if (!darf(Schreibschritt::verzeichnis_sync)) {
            return;
        }
        const int fd = ::open(verzeichnis_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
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
