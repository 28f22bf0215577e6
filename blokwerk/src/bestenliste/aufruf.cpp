/*
 * Turns the command line into an `Aufruf`, or into an `Aufruffehler` carrying a German reason.
 * `Leser` walks the arguments once from left to right, sending each to `datei` or `option`, which
 * fill in `aufruf_` and return false on failure. The first failure ends the walk, and what was
 * gathered until then is dropped. The position `stelle_` is shared, so that an option with a
 * number can consume the argument after it. `gebrauch` supplies the help text separately.
 */
#include "aufruf.hpp"

#include <charconv>
#include <string_view>
#include <system_error>

namespace blokwerk::bestenliste {

namespace {

// Gives the option to name in a conflict message. `beste` maps to "--anzahl", the option that
// selects it.
const char* optionsname(Auswahl auswahl) {
    switch (auswahl) {
        case Auswahl::alle:
            return "--alle";
        case Auswahl::pruefe:
            return "--pruefe";
        case Auswahl::retten:
            return "--retten";
        case Auswahl::beste:
            break;
    }
    return "--anzahl";
}

// The whole text as a decimal number, or nothing: no sign but "-", no blanks, no trailing text.
std::optional<std::int64_t> ganzeZahl(std::string_view text) {
    std::int64_t wert = 0;
    const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
    // Comparing `ende` with the end of the text rejects "12x", where the conversion itself
    // succeeds with 12. A number too wide for 64 bits sets `fehler` and also gives nothing.
    if (text.empty() || fehler != std::errc{} || ende != text.data() + text.size()) {
        return std::nullopt;
    }
    return wert;
}

// Good for one call of `lesen`, since the flags and the result are not reset. It refers to the
// caller's arguments, which must outlive it.
class Leser {
  public:
    explicit Leser(const std::vector<std::string>& argumente) : argumente_(argumente) {}

    std::variant<Aufruf, Aufruffehler> lesen() {
        bool nur_noch_dateien = false;
        for (stelle_ = 0; stelle_ < argumente_.size(); ++stelle_) {
            const std::string& argument = argumente_[stelle_];
            // The order of the tests matters: after "--" even "--json" is a file name. A lone "-"
            // and an empty argument count as file names too.
            const bool gelungen = nur_noch_dateien || argument == "-" || !argument.starts_with('-')
                                      ? datei(argument)
                                      : option(argument, nur_noch_dateien);
            if (!gelungen) {
                return Aufruffehler{grund_};
            }
        }
        return aufruf_;
    }

  private:
    // Handles one option and returns false once `grund_` is set. "--help" and "--version" merely
    // set a flag and reading goes on, so a wrong argument after them still makes the whole call
    // fail.
    bool option(const std::string& option, bool& nur_noch_dateien) {
        if (option == "--") {
            nur_noch_dateien = true;
        } else if (option == "--help") {
            aufruf_.hilfe = true;
        } else if (option == "--version") {
            aufruf_.version = true;
        } else if (option == "--json") {
            aufruf_.json = true;
        } else if (option == "--nur-datei") {
            aufruf_.aufbewahrte = false;
        } else if (option == "--alle") {
            return waehlen(Auswahl::alle);
        } else if (option == "--retten") {
            return waehlen(Auswahl::retten);
        } else if (option == "--anzahl") {
            // The lower bound of 1 also keeps negative numbers away from the unsigned cast below.
            // When the option is repeated, the last number counts.
            const auto zahl = zahlNach(option, "eine Anzahl", 1);
            if (!zahl) {
                return false;
            }
            aufruf_.anzahl = static_cast<std::size_t>(*zahl);
            return waehlen(Auswahl::beste);
        } else if (option == "--pruefe") {
            // No lower bound here, as a score computed from a log's counters can be negative:
            // "--pruefe -50" is accepted.
            const auto zahl = zahlNach(option, "eine Punktzahl", std::nullopt);
            if (!zahl) {
                return false;
            }
            aufruf_.mindestpunkte = *zahl;
            return waehlen(Auswahl::pruefe);
        } else {
            return scheitern("unbekannte Option: " + option);
        }
        return true;
    }

    // A flag of its own records that a file was named, so that even an empty name counts as the
    // one permitted.
    bool datei(const std::string& name) {
        if (datei_gegeben_) {
            return scheitern("nur eine DATEI, nicht auch: " + name);
        }
        datei_gegeben_ = true;
        aufruf_.datei = name;
        return true;
    }

    // The whole number after an option (the next argument, whatever it looks like), at least
    // `mindestens` where that is given.
    std::optional<std::int64_t> zahlNach(const std::string& option, const char* was,
                                         std::optional<std::int64_t> mindestens) {
        // Checked before `stelle_` moves, so that an option standing last is reported instead of
        // reading past the end.
        if (stelle_ + 1 >= argumente_.size()) {
            scheitern(option + " braucht " + was + ".");
            return std::nullopt;
        }
        // Advancing `stelle_` consumes the number; otherwise the loop in `lesen` would take it for
        // a file or an option. In "--anzahl --json" the second argument is therefore read as the
        // number and rejected.
        const std::string& wert = argumente_[++stelle_];
        const auto zahl = ganzeZahl(wert);
        if (!zahl || (mindestens && *zahl < *mindestens)) {
            // "--anzahl 0" gives "--anzahl erwartet eine ganze Zahl ab 1, nicht: 0"; without a
            // bound the "ab" part is left out.
            scheitern(option + " erwartet eine ganze Zahl" +
                      (mindestens ? " ab " + std::to_string(*mindestens) : std::string()) +
                      ", nicht: " + wert);
            return std::nullopt;
        }
        return zahl;
    }

    // The four ways of choosing games exclude one another; naming one twice is no contradiction.
    bool waehlen(Auswahl auswahl) {
        // `gewaehlt_` tells a choice the user made from the value `auswahl` starts with, so the
        // first choice never conflicts. "--alle --anzahl 5" fails here, while "--alle --alle"
        // passes.
        if (gewaehlt_ && aufruf_.auswahl != auswahl) {
            return scheitern(std::string(optionsname(aufruf_.auswahl)) + " und " +
                             optionsname(auswahl) + " lassen sich nicht verbinden.");
        }
        gewaehlt_ = true;
        aufruf_.auswahl = auswahl;
        return true;
    }

    // Returns false in every case, so that a caller can store the reason and fail in one
    // statement.
    bool scheitern(std::string grund) {
        grund_ = std::move(grund);
        return false;
    }

    const std::vector<std::string>& argumente_;
    std::size_t stelle_ = 0;
    Aufruf aufruf_;
    bool datei_gegeben_ = false;
    bool gewaehlt_ = false;
    std::string grund_;
};

}  // namespace

std::variant<Aufruf, Aufruffehler> aufrufLesen(const std::vector<std::string>& argumente) {
    return Leser(argumente).lesen();
}

// The formulas near the end repeat `Wertung` in words and must change along with it: 300 rows
// dropped and 12 cleared give 300 + 50 × 12 = 900 points and level 1 + 12 / 5 = 3, rounded down.
std::string gebrauch() {
    return "Aufruf: blokwerk-bestenliste [OPTION]... [DATEI]\n"
           "Zeigt die Spiele einer Logdatei von Blokwerk, die besten zuerst. Ohne DATEI wird\n"
           "blokwerk.log im Arbeitsverzeichnis gelesen; geschrieben wird nichts.\n"
           "Dazu kommen die vollständigen Spiele der beschädigten Logdateien, die Blokwerk\n"
           "daneben aufbewahrt hat (DATEI.defekt, DATEI.defekt.2, ...); die Spalte Logdatei\n"
           "nennt dann, woher jedes Spiel stammt. Ist DATEI erst hinter ihrem letzten\n"
           "vollständigen Spiel beschädigt, zählen die Spiele davor.\n"
           "\n"
           "  --alle            jedes Spiel, in der Reihenfolge, in der es gespielt wurde\n"
           "  --anzahl N        die besten N Spiele (sonst die besten 10)\n"
           "  --json            als ein JSON-Array von Objekten, für Tabellen und Skripte\n"
           "  --pruefe PUNKTE   ob ein Spiel mindestens PUNKTE erreicht hat: zeigt die Spiele,\n"
           "                    die es erreicht haben, sonst Status 1\n"
           "  --nur-datei       nur die Spiele aus DATEI, ohne die aufbewahrten Logdateien\n"
           "  --retten          aus einer beschädigten Logdatei (etwa blokwerk.log.defekt) die\n"
           "                    vollständigen Spiele vor der beschädigten Stelle\n"
           "  --help            diese Hilfe\n"
           "  --version         die Version\n"
           "\n"
           "Punkte: Fallzeilen + 50 × Zeilen. Stufe: 1 + Zeilen / 5, höchstens 6.\n"
           "Status: 0 gelungen; 1 mit --pruefe: kein Spiel mit so vielen Punkten;\n"
           "2 falscher Aufruf, oder die Datei fehlt, ist nicht lesbar oder keine Logdatei.\n";
}

}  // namespace blokwerk::bestenliste
