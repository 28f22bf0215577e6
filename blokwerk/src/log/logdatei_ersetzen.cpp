#include <algorithm>

#include "ausgabedatei.hpp"
#include "blokwerk/logdatei.hpp"

namespace blokwerk {

namespace {

using detail::Ausgabedatei;

// One replacement of one file, step by step. Every step first asks the seam, if there is one.
class Ersetzung {
  public:
    Ersetzung(const std::filesystem::path& ziel, const Schreibnaht* naht)
        : ziel_(ziel),
          verzeichnis_(ziel.parent_path().empty() ? "." : ziel.parent_path()),
          naht_(naht) {}

    bool ausfuehren(std::string_view inhalt) {
        std::filesystem::path temp;
        std::optional<Ausgabedatei> datei = tempAnlegen(temp);
        if (!datei) {
            return vorOrtSchreiben(inhalt);
        }
        if (!allesSchreiben(*datei, inhalt) || !syncUndSchliessen(*datei)) {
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

  private:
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
            std::optional<Ausgabedatei> datei =
                Ausgabedatei::oeffnen(temp, Ausgabedatei::Modus::neu, existiert);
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

    bool vorOrtSchreiben(std::string_view inhalt) const {
        if (!darf(Schreibschritt::vor_ort_oeffnen)) {
            return false;
        }
        bool existiert = false;
        std::optional<Ausgabedatei> datei =
            Ausgabedatei::oeffnen(ziel_, Ausgabedatei::Modus::ueberschreiben, existiert);
        return datei && allesSchreiben(*datei, inhalt) && syncUndSchliessen(*datei);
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

    bool syncUndSchliessen(Ausgabedatei& datei) const {
        if (!darf(Schreibschritt::datei_sync) || !datei.sync() ||
            !darf(Schreibschritt::datei_schliessen)) {
            return false;  // the file closes as it goes out of scope
        }
        return datei.schliessen();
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
