#include <algorithm>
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

// The names are plain ASCII and need no escaping.
void paar(Zeilenpuffer& zeile, std::string_view name, std::int64_t wert) {
    zeile.anfuegen("\"");
    zeile.anfuegen(name);
    zeile.anfuegen("\": ");
    zeile.zahl(wert);
}

// The length of the UTF-8 sequence at the front of `text`, or 0 where there is none: a stray
// continuation byte, an overlong form, a surrogate, a code point beyond U+10FFFF, a cut sequence.
std::size_t utf8Laenge(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char erstes = byte(0);
    if (erstes < 0x80) {
        return 1;
    }
    std::size_t laenge = 0;
    unsigned char zweites_ab = 0x80;
    unsigned char zweites_bis = 0xBF;
    if (erstes >= 0xC2 && erstes <= 0xDF) {
        laenge = 2;
    } else if (erstes >= 0xE0 && erstes <= 0xEF) {
        laenge = 3;
        zweites_ab = erstes == 0xE0 ? 0xA0 : 0x80;
        zweites_bis = erstes == 0xED ? 0x9F : 0xBF;
    } else if (erstes >= 0xF0 && erstes <= 0xF4) {
        laenge = 4;
        zweites_ab = erstes == 0xF0 ? 0x90 : 0x80;
        zweites_bis = erstes == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < laenge || byte(1) < zweites_ab || byte(1) > zweites_bis) {
        return 0;
    }
    for (std::size_t i = 2; i < laenge; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return laenge;
}

// A file name as a JSON string. A name may hold anything but "/" and NUL on POSIX systems, and it
// must not break out of its string or the text: quotes, backslashes and control characters are
// escaped, bytes that are no UTF-8 become U+FFFD.
void jsonText(std::string& text, std::string_view wert) {
    constexpr std::string_view HEX = "0123456789abcdef";
    text += '"';
    while (!wert.empty()) {
        const std::size_t laenge = utf8Laenge(wert);
        const unsigned char zeichen = static_cast<unsigned char>(wert.front());
        if (laenge == 0) {
            text += "\\ufffd";
        } else if (zeichen == '"' || zeichen == '\\') {
            text += '\\';
            text += wert.front();
        } else if (zeichen < 0x20) {
            text += "\\u00";
            text += HEX[zeichen >> 4];
            text += HEX[zeichen & 0xF];
        } else {
            text += wert.substr(0, laenge);
        }
        wert.remove_prefix(std::max<std::size_t>(laenge, 1));
    }
    text += '"';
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
        text += zeile.text();
        // Outside the line's buffer: an escaped name may be longer than any number.
        if (spiel.quelle->aufbewahrt) {
            text += ", \"logdatei\": ";
            jsonText(text, spiel.quelle->name);
        }
        text += i + 1 < spiele.size() ? "},\n" : "}\n";
    }
    text += "]\n";
    return text;
}

}  // namespace blokwerk::bestenliste
