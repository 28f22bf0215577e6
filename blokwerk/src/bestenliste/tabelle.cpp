#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ausgabe.hpp"

namespace blokwerk::bestenliste {

namespace {

constexpr std::size_t SPALTEN = 6;
constexpr std::size_t DATUMSSPALTE = 1;  // the only column aligned to the left
constexpr std::string_view ZWISCHENRAUM = "  ";

using Zeile = std::array<std::string, SPALTEN>;

// A field of the end time as a person reads it, with leading zeros to `stellen` digits; a value
// no game writes (negative, too wide) as it stands.
std::string feld(std::int64_t wert, std::size_t stellen) {
    std::string text = std::to_string(wert);
    if (wert >= 0 && text.size() < stellen) {
        text.insert(0, stellen - text.size(), '0');
    }
    return text;
}

// "29.10.2008 14:05:07": the local time the game recorded.
std::string spielende(const Endzeit& zeit) {
    return feld(zeit.tag, 2) + '.' + feld(zeit.monat, 2) + '.' + feld(zeit.jahr, 4) + ' ' +
           feld(zeit.stunde, 2) + ':' + feld(zeit.minute, 2) + ':' + feld(zeit.sekunde, 2);
}

void anhaengen(std::string& text, const Zeile& zeile,
               const std::array<std::size_t, SPALTEN>& breite) {
    for (std::size_t spalte = 0; spalte < SPALTEN; ++spalte) {
        const std::string& zelle = zeile[spalte];
        const std::size_t fuellung = breite[spalte] - zelle.size();
        const bool links = spalte == DATUMSSPALTE;
        if (spalte > 0) {
            text += ZWISCHENRAUM;
        }
        if (!links) {
            text.append(fuellung, ' ');
        }
        text += zelle;
        // No blanks at the end of a line.
        if (links && spalte + 1 < SPALTEN) {
            text.append(fuellung, ' ');
        }
    }
    text += '\n';
}

}  // namespace

std::string tabelle(const std::vector<Spiel>& spiele, ErsteSpalte erste) {
    std::vector<Zeile> zeilen;
    zeilen.reserve(spiele.size() + 1);
    zeilen.push_back({erste == ErsteSpalte::rang ? "Rang" : "Nr.", "Spielende", "Punkte", "Zeilen",
                      "Stufe", "Fallzeilen"});
    for (std::size_t i = 0; i < spiele.size(); ++i) {
        const Spiel& spiel = spiele[i];
        zeilen.push_back({std::to_string(erste == ErsteSpalte::rang ? i + 1 : spiel.nr),
                          spielende(spiel.eintrag.endzeit), std::to_string(spiel.punkte),
                          std::to_string(spiel.eintrag.anz_zeilenweg), std::to_string(spiel.stufe),
                          std::to_string(spiel.eintrag.anz_zeilenfall)});
    }
    // The date keeps its width in a list without games, so that the heading looks the same.
    std::array<std::size_t, SPALTEN> breite{};
    breite[DATUMSSPALTE] = std::string_view("TT.MM.JJJJ hh:mm:ss").size();
    for (const Zeile& zeile : zeilen) {
        for (std::size_t spalte = 0; spalte < SPALTEN; ++spalte) {
            breite[spalte] = std::max(breite[spalte], zeile[spalte].size());
        }
    }
    std::string text;
    text.reserve(zeilen.size() * 64);
    for (const Zeile& zeile : zeilen) {
        anhaengen(text, zeile, breite);
    }
    return text;
}

}  // namespace blokwerk::bestenliste
