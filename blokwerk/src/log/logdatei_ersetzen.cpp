#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "ausgabedatei.hpp"
#include "beiseitelegen.hpp"
#include "blokwerk/logdatei.hpp"

namespace blokwerk {

namespace {

using detail::Ausgabedatei;

// One replacement of one file, step by step. Every step first asks the seam, if there is one.
class Ersetzung {
  public:
    // With `aufbewahren`, a regular file under the target's name is kept before it is replaced.
    Ersetzung(const std::filesystem::path& ziel, const Schreibnaht* naht, bool aufbewahren)
        : ziel_(ziel),
          verzeichnis_(ziel.parent_path().empty() ? "." : ziel.parent_path()),
          naht_(naht),
          aufbewahren_(aufbewahren && regulaereDatei(ziel)) {}

    bool ausfuehren(std::string_view inhalt) {
        std::filesystem::path temp;
        std::optional<Ausgabedatei> datei = tempAnlegen(temp);
        if (!datei) {
            // Rewriting in place would destroy the very bytes that are to be kept.
            return !aufbewahren_ && vorOrtSchreiben(inhalt);
        }
        if (!allesSchreiben(*datei, inhalt) || !gesichert(*datei) || !datei->schliessen()) {
            // Closed before it is removed: Windows does not delete a file that is still open.
            datei.reset();
            detail::entfernen(temp);
            return false;
        }
        // Kept only now, with the new file complete: until the rename below the target keeps its
        // old bytes under its own name too, wherever the system has hard links.
        if (aufbewahren_ && !beiseitelegen()) {
            detail::entfernen(temp);
            return false;
        }
        if (!darf(Schreibschritt::umbenennen) || !detail::umbenennen(temp, ziel_)) {
            detail::entfernen(temp);
            return false;
        }
        // The new file is already in place and readable; a directory that cannot be flushed
        // (some file systems refuse) only weakens the guarantee against a power cut.
        if (darf(Schreibschritt::verzeichnis_sync)) {
            detail::verzeichnisSync(verzeichnis_);
        }
        return true;
    }

    const std::optional<std::filesystem::path>& aufbewahrt() const { return aufbewahrt_; }

  private:
    static bool regulaereDatei(const std::filesystem::path& pfad) {
        std::error_code fehler;
        return std::filesystem::symlink_status(pfad, fehler).type() ==
               std::filesystem::file_type::regular;
    }

    // The first free name of "<ziel>.defekt", "<ziel>.defekt.2", ...; a name that is taken in
    // any way, even by a dangling link, is passed over, never replaced.
    bool beiseitelegen() {
        if (!darf(Schreibschritt::aufbewahren)) {
            return false;
        }
        for (int nummer = 1; nummer <= Logdatei::HOECHSTE_AUFBEWAHRNUMMER; ++nummer) {
            std::filesystem::path name = Logdatei::aufbewahrungsname(ziel_, nummer);
            switch (detail::beiseitelegen(ziel_, name)) {
                case detail::Beiseitelegen::gelungen:
                    aufbewahrt_ = name;
                    return true;
                case detail::Beiseitelegen::name_belegt:
                    break;
                case detail::Beiseitelegen::misslungen:
                    return false;
            }
        }
        return false;
    }

    bool darf(Schreibschritt schritt) const {
        return naht_ == nullptr || !naht_->vor_schritt || naht_->vor_schritt(schritt);
    }

    // A fresh file beside the target. Creating only new files, and the process number in the
    // name, keep two games that end at the same moment, and leftovers of a crashed one, apart.
    std::optional<Ausgabedatei> tempAnlegen(std::filesystem::path& temp) const {
        if (!darf(Schreibschritt::temp_anlegen)) {
            return std::nullopt;
        }
        // Appended, not "." + text: GCC 12 wrongly warns (-Wrestrict) about the latter.
        std::string stamm = ".";
        stamm += detail::prozessnummer();
        stamm += ".";
        for (int versuch = 0; versuch < 100; ++versuch) {
            temp = ziel_;
            temp += stamm + std::to_string(versuch) + ".tmp";
            bool existiert = false;
            std::optional<Ausgabedatei> datei = Ausgabedatei::neuAnlegen(temp, existiert);
            if (datei) {
                // Rewriting in place would have kept the log's rights; the replacement keeps them.
                datei->rechteVon(ziel_);
                return datei;
            }
            if (!existiert) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Rewriting in place cannot survive a crash, but it survives a full disk and every failed
    // step. The bytes that lengthen the file go beyond its old end first, so that a lack of space
    // shows before anything old is touched; only then are the bytes from the first difference
    // on overwritten (for an appended record, just the final "."), and the file is cut where it
    // shrinks. Any failure before the close puts back the old bytes and the old length, which
    // takes no new space.
    bool vorOrtSchreiben(std::string_view neu) const {
        if (!darf(Schreibschritt::vor_ort_oeffnen)) {
            return false;
        }
        std::optional<Ausgabedatei> datei = Ausgabedatei::vorOrtOeffnen(ziel_);
        if (!datei) {
            return false;
        }
        // A file beyond the cap is no log of this game; it is not read into memory here either.
        const std::optional<std::uint64_t> laenge = datei->groesse();
        if (!laenge || *laenge > Logdatei::HOECHSTGROESSE) {
            return false;
        }
        const std::optional<std::string> alt = datei->lesen(0, static_cast<std::size_t>(*laenge));
        if (!alt) {
            return false;
        }
        const std::size_t gemeinsam = std::min(alt->size(), neu.size());
        std::size_t von = 0;
        while (von < gemeinsam && (*alt)[von] == neu[von]) {
            ++von;
        }

        bool gelungen = true;
        if (neu.size() > alt->size()) {
            gelungen =
                datei->springen(alt->size()) && allesSchreiben(*datei, neu.substr(alt->size()));
        }
        gelungen = gelungen && datei->springen(von) &&
                   allesSchreiben(*datei, neu.substr(von, gemeinsam - von));
        if (gelungen && neu.size() < alt->size()) {
            gelungen = datei->kuerzen(neu.size());
        }
        if (!gelungen || !gesichert(*datei)) {
            zurueckbauen(*datei, *alt, von);
            return false;
        }
        return datei->schliessen();
    }

    // Puts the old length back, and the old bytes from the first one that may have changed.
    void zurueckbauen(Ausgabedatei& datei, std::string_view alt, std::size_t von) const {
        if (datei.kuerzen(alt.size()) && datei.springen(von)) {
            allesSchreiben(datei, alt.substr(von));
        }
        datei.sync();
    }

    bool allesSchreiben(Ausgabedatei& datei, std::string_view inhalt) const {
        const std::size_t block = naht_ != nullptr ? std::max<std::size_t>(naht_->blockgroesse, 1)
                                                   : Schreibnaht{}.blockgroesse;
        while (!inhalt.empty()) {
            if (!darf(Schreibschritt::daten_schreiben)) {
                return false;
            }
            const std::size_t geschrieben = datei.schreiben(inhalt.substr(0, block));
            if (geschrieben == 0) {
                return false;
            }
            inhalt.remove_prefix(geschrieben);
        }
        return true;
    }

    // Flushes the written file to disk; it is then ready to be closed.
    bool gesichert(Ausgabedatei& datei) const {
        return darf(Schreibschritt::datei_sync) && datei.sync() &&
               darf(Schreibschritt::datei_schliessen);
    }

    const std::filesystem::path& ziel_;
    const std::filesystem::path verzeichnis_;
    const Schreibnaht* naht_;
    const bool aufbewahren_;
    std::optional<std::filesystem::path> aufbewahrt_;
};

}  // namespace

bool Logdatei::ersetzen(const std::filesystem::path& datei, std::string_view inhalt,
                        const Schreibnaht* naht) {
    return Ersetzung(datei, naht, false).ausfuehren(inhalt);
}

Logdatei::Ersatz Logdatei::ersetzenUndAufbewahren(const std::filesystem::path& datei,
                                                  std::string_view inhalt,
                                                  const Schreibnaht* naht) {
    Ersetzung ersetzung(datei, naht, true);
    const bool geschrieben = ersetzung.ausfuehren(inhalt);
    return {geschrieben, ersetzung.aufbewahrt()};
}

}  // namespace blokwerk
