#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ausgabe.hpp"
#include "zeilenpuffer.hpp"

namespace blokwerk::bestenliste {

namespace {

// The last column, the file a game comes from, only in lists that hold games of kept logs: a
// list of the log alone looks as it always did.
constexpr std::size_t SPALTEN = 7;
constexpr std::size_t DATUMSSPALTE = 1;
constexpr std::size_t LOGDATEISPALTE = 6;
constexpr std::string_view ZWISCHENRAUM = "  ";

constexpr std::array<std::string_view, SPALTEN> KOPF = {"",      "Spielende",  "Punkte",  "Zeilen",
                                                        "Stufe", "Fallzeilen", "Logdatei"};

// The cells of one line. A list is formatted twice, once to measure its columns and once to
// write them, which costs less than keeping every cell.
class Zeile {
  public:
    Zeile(std::size_t erste, const Spiel& spiel, std::size_t spalten) {
        puffer_.zahl(static_cast<std::int64_t>(erste));
        zelleEnde();
        spielende(spiel.eintrag.endzeit);
        zelleEnde();
        for (std::int64_t wert : {spiel.punkte, spiel.eintrag.anz_zeilenweg, spiel.stufe,
                                  spiel.eintrag.anz_zeilenfall}) {
            puffer_.zahl(wert);
            zelleEnde();
        }
        if (spalten > LOGDATEISPALTE) {
            puffer_.anfuegen(spiel.quelle->name);
            zelleEnde();
        }
    }
    Zeile(std::string_view erste, std::size_t spalten) {
        puffer_.anfuegen(erste);
        zelleEnde();
        for (std::size_t spalte = 1; spalte < spalten; ++spalte) {
            puffer_.anfuegen(KOPF[spalte]);
            zelleEnde();
        }
    }

    std::string_view operator[](std::size_t spalte) const {
        return puffer_.text().substr(grenzen_[spalte], grenzen_[spalte + 1] - grenzen_[spalte]);
    }

  private:
    void zelleEnde() { grenzen_[++zellen_] = puffer_.laenge(); }

    // A field of the end time with leading zeros to `stellen` digits; a value no game writes
    // (negative, too wide) as it stands.
    void feld(std::int64_t wert, std::size_t stellen) {
        for (std::int64_t grenze = 10; wert >= 0 && wert < grenze && stellen > 1;
             grenze *= 10, --stellen) {
            puffer_.anfuegen("0");
        }
        puffer_.zahl(wert);
    }

    // "29.10.2008 14:05:07": the local time the game recorded.
    void spielende(const Endzeit& zeit) {
        feld(zeit.tag, 2);
        puffer_.anfuegen(".");
        feld(zeit.monat, 2);
        puffer_.anfuegen(".");
        feld(zeit.jahr, 4);
        puffer_.anfuegen(" ");
        feld(zeit.stunde, 2);
        puffer_.anfuegen(":");
        feld(zeit.minute, 2);
        puffer_.anfuegen(":");
        feld(zeit.sekunde, 2);
    }

    Zeilenpuffer puffer_;
    std::array<std::size_t, SPALTEN + 1> grenzen_{};
    std::size_t zellen_ = 0;
};

using Breiten = std::array<std::size_t, SPALTEN>;

// Text columns (the date, the file) are aligned to the left, numbers to the right.
void anhaengen(std::string& text, const Zeile& zeile, const Breiten& breite, std::size_t spalten) {
    for (std::size_t spalte = 0; spalte < spalten; ++spalte) {
        const std::string_view zelle = zeile[spalte];
        const std::size_t fuellung = breite[spalte] - zelle.size();
        const bool links = spalte == DATUMSSPALTE || spalte == LOGDATEISPALTE;
        if (spalte > 0) {
            text += ZWISCHENRAUM;
        }
        if (!links) {
            text.append(fuellung, ' ');
        }
        text += zelle;
        // No blanks at the end of a line.
        if (links && spalte + 1 < spalten) {
            text.append(fuellung, ' ');
        }
    }
    text += '\n';
}

}  // namespace

std::string tabelle(const std::vector<Spiel>& spiele, ErsteSpalte erste) {
    const auto ersteZahl = [&](std::size_t i) {
        return erste == ErsteSpalte::rang ? i + 1 : spiele[i].nr;
    };
    const bool mit_logdatei = std::any_of(
        spiele.begin(), spiele.end(), [](const Spiel& spiel) { return spiel.quelle->aufbewahrt; });
    const std::size_t spalten = mit_logdatei ? SPALTEN : LOGDATEISPALTE;
    const Zeile kopf(erste == ErsteSpalte::rang ? "Rang" : "Nr.", spalten);
    // The date keeps its width in a list without games, so that the heading looks the same.
    Breiten breite{};
    breite[DATUMSSPALTE] = std::string_view("TT.MM.JJJJ hh:mm:ss").size();
    const auto messen = [&](const Zeile& zeile) {
        for (std::size_t spalte = 0; spalte < spalten; ++spalte) {
            breite[spalte] = std::max(breite[spalte], zeile[spalte].size());
        }
    };
    messen(kopf);
    for (std::size_t i = 0; i < spiele.size(); ++i) {
        messen(Zeile(ersteZahl(i), spiele[i], spalten));
    }
    std::string text;
    std::size_t zeilenlaenge = spalten * ZWISCHENRAUM.size();
    for (std::size_t b : breite) {
        zeilenlaenge += b;
    }
    text.reserve((spiele.size() + 1) * zeilenlaenge);
    anhaengen(text, kopf, breite, spalten);
    for (std::size_t i = 0; i < spiele.size(); ++i) {
        anhaengen(text, Zeile(ersteZahl(i), spiele[i], spalten), breite, spalten);
    }
    return text;
}

}  // namespace blokwerk::bestenliste
