#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ausgabe.hpp"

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
void paar(std::string& text, std::string_view name, std::int64_t wert) {
    text += '"';
    text += name;
    text += "\": ";
    text += std::to_string(wert);
}

}  // namespace

std::string json(const std::vector<Spiel>& spiele) {
    if (spiele.empty()) {
        return "[]\n";
    }
    std::string text = "[\n";
    text.reserve(spiele.size() * 256);
    for (std::size_t i = 0; i < spiele.size(); ++i) {
        const Spiel& spiel = spiele[i];
        text += "  {";
        paar(text, "nr", static_cast<std::int64_t>(spiel.nr));
        for (const auto& [name, feld] : ZEITFELDER) {
            text += ", ";
            paar(text, name, spiel.eintrag.endzeit.*feld);
        }
        text += ", ";
        paar(text, "anz_zeilenfall", spiel.eintrag.anz_zeilenfall);
        text += ", ";
        paar(text, "anz_zeilenweg", spiel.eintrag.anz_zeilenweg);
        text += ", ";
        paar(text, "punkte", spiel.punkte);
        text += ", ";
        paar(text, "stufe", spiel.stufe);
        text += i + 1 < spiele.size() ? "},\n" : "}\n";
    }
    text += "]\n";
    return text;
}

}  // namespace blokwerk::bestenliste
