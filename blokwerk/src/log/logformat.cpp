#include "blokwerk/logformat.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>

namespace blokwerk {

namespace {

// Fixed pieces of the layout. Reference number 0 is the list, 1 the end time's constructor;
// record k (from 1) uses 5k-3 to 5k+1.
constexpr std::string_view LISTENANFANG = "(lp0\n";
constexpr std::string_view KONSTRUKTOR_BENENNEN = "ctime\nstruct_time\np1\n";
constexpr std::string_view KONSTRUKTOR_HOLEN = "g1\n";
constexpr std::string_view ENDE = ".";

// The nine fields of the end time in the order they are written.
constexpr std::array<std::int64_t Endzeit::*, 9> ZEITFELDER = {
    &Endzeit::jahr,      &Endzeit::monat,     &Endzeit::tag,
    &Endzeit::stunde,    &Endzeit::minute,    &Endzeit::sekunde,
    &Endzeit::wochentag, &Endzeit::jahrestag, &Endzeit::sommerzeit};

class Verfasser {
  public:
    void zahl(std::int64_t wert) {
        bytes_ += 'I';
        bytes_ += std::to_string(wert);
        bytes_ += '\n';
    }
    void referenz(std::string_view buchstaben, std::uint64_t nummer) {
        bytes_ += buchstaben;
        bytes_ += std::to_string(nummer);
        bytes_ += '\n';
    }
    void eintrag(const Logeintrag& eintrag, std::uint64_t k) {
        bytes_ += '(';
        bytes_ += k == 1 ? KONSTRUKTOR_BENENNEN : KONSTRUKTOR_HOLEN;
        bytes_ += "((";
        for (auto feld : ZEITFELDER) {
            zahl(eintrag.endzeit.*feld);
        }
        referenz("tp", 5 * k - 3);
        referenz("(dp", 5 * k - 2);
        referenz("tp", 5 * k - 1);
        referenz("Rp", 5 * k);
        zahl(eintrag.anz_zeilenfall);
        zahl(eintrag.anz_zeilenweg);
        referenz("tp", 5 * k + 1);
        bytes_ += 'a';
    }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
};

// Walks the bytes front to back; every check consumes what it matched and fails on the first
// deviation, so no input costs more than one pass.
class Zerleger {
  public:
    explicit Zerleger(std::string_view bytes) : rest_(bytes) {}

    bool wort(std::string_view erwartet) {
        if (!rest_.starts_with(erwartet)) {
            return false;
        }
        rest_.remove_prefix(erwartet.size());
        return true;
    }

    bool referenz(std::string_view buchstaben, std::uint64_t nummer) {
        return wort(buchstaben) && wort(std::to_string(nummer)) && wort("\n");
    }

    // "I", a number in its one plain spelling, LF.
    std::optional<std::int64_t> zahl() {
        if (!wort("I")) {
            return std::nullopt;
        }
        const std::size_t zeilenende = rest_.find('\n');
        if (zeilenende == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view text = rest_.substr(0, zeilenende);
        if (!schlichteZahl(text)) {
            return std::nullopt;
        }
        std::int64_t wert = 0;
        const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
        if (fehler != std::errc{} || ende != text.data() + text.size()) {
            return std::nullopt;
        }
        rest_.remove_prefix(zeilenende + 1);
        return wert;
    }

    std::optional<Logeintrag> eintrag(std::uint64_t k) {
        if (!wort("(") || !wort(k == 1 ? KONSTRUKTOR_BENENNEN : KONSTRUKTOR_HOLEN) || !wort("((")) {
            return std::nullopt;
        }
        Logeintrag gelesen;
        for (auto feld : ZEITFELDER) {
            const auto wert = zahl();
            if (!wert) {
                return std::nullopt;
            }
            gelesen.endzeit.*feld = *wert;
        }
        if (!referenz("tp", 5 * k - 3) || !referenz("(dp", 5 * k - 2) ||
            !referenz("tp", 5 * k - 1) || !referenz("Rp", 5 * k)) {
            return std::nullopt;
        }
        const auto zeilenfall = zahl();
        if (!zeilenfall) {
            return std::nullopt;
        }
        const auto zeilenweg = zahl();
        if (!zeilenweg || !referenz("tp", 5 * k + 1) || !wort("a")) {
            return std::nullopt;
        }
        gelesen.anz_zeilenfall = *zeilenfall;
        gelesen.anz_zeilenweg = *zeilenweg;
        return gelesen;
    }

    std::optional<std::vector<Logeintrag>> liste() {
        if (!wort(LISTENANFANG)) {
            return std::nullopt;
        }
        std::vector<Logeintrag> eintraege;
        while (rest_ != ENDE) {
            auto naechster = eintrag(eintraege.size() + 1);
            if (!naechster) {
                return std::nullopt;
            }
            eintraege.push_back(*naechster);
        }
        return eintraege;
    }

  private:
    // "0", or digits without a leading zero, with "-" in front of a negative value: the one
    // spelling the writer produces. Anything else would not survive a rewrite unchanged.
    static bool schlichteZahl(std::string_view text) {
        if (text.starts_with('-')) {
            text.remove_prefix(1);
            if (text == "0") {
                return false;
            }
        }
        if (text.empty() || (text.size() > 1 && text.front() == '0')) {
            return false;
        }
        for (char zeichen : text) {
            if (zeichen < '0' || zeichen > '9') {
                return false;
            }
        }
        return true;
    }

    std::string_view rest_;
};

}  // namespace

std::string Logformat::kodieren(const std::vector<Logeintrag>& liste) {
    Verfasser verfasser;
    verfasser.bytes() += LISTENANFANG;
    std::uint64_t k = 1;
    for (const Logeintrag& eintrag : liste) {
        verfasser.eintrag(eintrag, k++);
    }
    verfasser.bytes() += ENDE;
    return std::move(verfasser.bytes());
}

std::optional<std::vector<Logeintrag>> Logformat::dekodieren(std::string_view bytes) {
    return Zerleger(bytes).liste();
}

}  // namespace blokwerk
