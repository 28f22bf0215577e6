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
// deviation, so no input costs more than one pass. A failed check notes the first byte that
// deviates, so that a person can find the damage.
class Zerleger {
  public:
    explicit Zerleger(std::string_view bytes) : bytes_(bytes), rest_(bytes) {}

    bool wort(std::string_view erwartet) {
        if (rest_.starts_with(erwartet)) {
            rest_.remove_prefix(erwartet.size());
            return true;
        }
        std::size_t gleich = 0;
        while (gleich < rest_.size() && rest_[gleich] == erwartet[gleich]) {
            ++gleich;
        }
        return scheitern(gleich);
    }

    bool referenz(std::string_view buchstaben, std::uint64_t nummer) {
        std::array<char, 24> ziffern{};
        const auto ende =
            std::to_chars(ziffern.data(), ziffern.data() + ziffern.size(), nummer).ptr;
        return wort(buchstaben) &&
               wort(std::string_view(ziffern.data(),
                                     static_cast<std::size_t>(ende - ziffern.data()))) &&
               wort("\n");
    }

    // "I", a number in its one plain spelling, LF: "0", or digits without a leading zero, with
    // "-" in front of a negative value. Anything else would not survive a rewrite unchanged.
    std::optional<std::int64_t> zahl() {
        if (!wort("I")) {
            return std::nullopt;
        }
        std::size_t i = 0;
        const bool negativ = i < rest_.size() && rest_[i] == '-';
        if (negativ) {
            ++i;
        }
        const std::size_t ziffern_ab = i;
        if (!negativ && i < rest_.size() && rest_[i] == '0') {
            ++i;
        } else {
            while (i < rest_.size() && rest_[i] >= (i == ziffern_ab ? '1' : '0') &&
                   rest_[i] <= '9') {
                ++i;
            }
        }
        if (i == ziffern_ab || i == rest_.size() || rest_[i] != '\n') {
            scheitern(i);
            return std::nullopt;
        }
        std::int64_t wert = 0;
        const auto [ende, fehler] = std::from_chars(rest_.data(), rest_.data() + i, wert);
        if (fehler != std::errc{} || ende != rest_.data() + i) {
            scheitern(0);  // too wide to hold
            return std::nullopt;
        }
        rest_.remove_prefix(i + 1);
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

    Logformat::Teillesung liste() {
        Logformat::Teillesung gelesen;
        if (!wort(LISTENANFANG)) {
            gelesen.fehlerstelle = fehlerstelle_;
            return gelesen;
        }
        gelesen.vollstaendigBis = gelesenBis();
        // Both ends together make the rest exactly the final "."; a record would start with "(".
        while (rest_ != ENDE) {
            if (rest_.starts_with(ENDE)) {
                scheitern(ENDE.size());  // bytes after the end
                break;
            }
            auto naechster = eintrag(gelesen.eintraege.size() + 1);
            if (!naechster) {
                break;
            }
            gelesen.eintraege.push_back(*naechster);
            gelesen.vollstaendigBis = gelesenBis();
        }
        gelesen.fehlerstelle = fehlerstelle_;
        return gelesen;
    }

  private:
    std::size_t gelesenBis() const { return bytes_.size() - rest_.size(); }

    // Notes the deviation `versatz` bytes into what is left; always false, to return at once.
    bool scheitern(std::size_t versatz) {
        fehlerstelle_ = gelesenBis() + versatz;
        return false;
    }

    std::string_view bytes_;
    std::string_view rest_;
    std::optional<std::size_t> fehlerstelle_;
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
    Teillesung gelesen = lesenBisZumFehler(bytes);
    if (gelesen.fehlerstelle) {
        return std::nullopt;
    }
    return std::move(gelesen.eintraege);
}

Logformat::Teillesung Logformat::lesenBisZumFehler(std::string_view bytes) {
    return Zerleger(bytes).liste();
}

}  // namespace blokwerk
