#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ausgabe.hpp"
#include "zeilenpuffer.hpp"

namespace blokwerk::bestenliste {

namespace {

// The names are those of the log's fields, so that a script finds what the game recorded.
constexpr std::array<std::pair<std::string_view, std::int64_t Endzeit::*>, 9> ZEITFELDER = {{
    {"jahr", &Endzeit::jahr},
    {"monat", &Endzeit::monat},
    {"tag", &Endzeit::tag},
    {"stunde", &Endzeit::stunde},
    {"minute", &Endzeit::minute},
    {"sekunde", &Endzeit::sekunde},
    {"wochentag", &Endzeit::wochentag},
    {"jahrestag", &Endzeit::jahrestag},
    {"sommerzeit", &Endzeit::sommerzeit},
}};

// Every value is a whole number, so no string ever needs escaping.
void paar(Zeilenpuffer& zeile, std::string_view name, std::int64_t wert) {
    zeile.anfuegen("\"");
    zeile.anfuegen(name);
    zeile.anfuegen("\": ");
    zeile.zahl(wert);
}

}  // namespace

std::string json(const std::vector<Spiel>& spiele) {
    if (spiele.empty()) {
        return "[]\n";
    }
    std::string text = "[\n";
    text.reserve(spiele.size() * 320);  // a game takes about 280 characters
    for (std::size_t i = 0; i < spiele.size(); ++i) {
        const Spiel& spiel = spiele[i];
        Zeilenpuffer zeile;
        zeile.anfuegen("  {");
        paar(zeile, "nr", static_cast<std::int64_t>(spiel.nr));
        for (const auto& [name, feld] : ZEITFELDER) {
            zeile.anfuegen(", ");
            paar(zeile, name, spiel.eintrag.endzeit.*feld);
        }
        zeile.anfuegen(", ");
        paar(zeile, "anz_zeilenfall", spiel.eintrag.anz_zeilenfall);
        zeile.anfuegen(", ");
        paar(zeile, "anz_zeilenweg", spiel.eintrag.anz_zeilenweg);
        zeile.anfuegen(", ");
        paar(zeile, "punkte", spiel.punkte);
        zeile.anfuegen(", ");
        paar(zeile, "stufe", spiel.stufe);
        zeile.anfuegen(i + 1 < spiele.size() ? "},\n" : "}\n");
        text += zeile.text();
    }
    text += "]\n";
    return text;
}

}  // namespace blokwerk::bestenliste
