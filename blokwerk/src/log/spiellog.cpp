#include "blokwerk/spiellog.hpp"

#include "blokwerk/logdatei.hpp"
#include "blokwerk/logformat.hpp"
#include "ortszeit.hpp"

namespace blokwerk {

// Should the system not manage to break the clock down, the record still carries the
// counters, with every time field 0 and daylight saving unknown.
std::tm Spiellog::ortszeitJetzt() {
    const std::time_t sekunden = std::time(nullptr);
    std::tm zeit{};
    if (!detail::ortszeit(sekunden, zeit)) {
        zeit = std::tm{};
        zeit.tm_year = -1900;
        zeit.tm_mon = -1;
        zeit.tm_wday = 1;
        zeit.tm_yday = -1;
        zeit.tm_isdst = -1;
    }
    return zeit;
}

void Spiellog::eintragen(int anz_zeilenfall, int anz_zeilenweg) {
    eintragen(anz_zeilenfall, anz_zeilenweg, ortszeitJetzt(), Logumgebung{});
}

void Spiellog::eintragen(int anz_zeilenfall, int anz_zeilenweg, const std::tm& jetzt,
                         const Logumgebung& umgebung) {
    std::ostream& ausgabe = *umgebung.ausgabe;
    auto liste = lesen(umgebung.datei);
    if (liste) {
        liste->push_back(Logeintrag{Endzeit::aus(jetzt), anz_zeilenfall, anz_zeilenweg});
        if (!schreiben(umgebung.datei, *liste, umgebung.naht)) {
            ausgabe << MELDUNG_SCHREIBFEHLER << std::endl;
        }
        return;
    }
    ausgabe << MELDUNG_NEU << std::endl;
    const std::vector<Logeintrag> neu{
        Logeintrag{Endzeit::aus(jetzt), anz_zeilenfall, anz_zeilenweg}};
    const Logdatei::Ersatz ersatz =
        Logdatei::ersetzenUndAufbewahren(umgebung.datei, Logformat::kodieren(neu), umgebung.naht);
    if (ersatz.aufbewahrt) {
        ausgabe << meldungAufbewahrt(*ersatz.aufbewahrt) << std::endl;
    }
    if (!ersatz.geschrieben) {
        ausgabe << MELDUNG_SCHREIBFEHLER << std::endl;
    }
}

std::string Spiellog::meldungAufbewahrt(const std::filesystem::path& aufbewahrt) {
    return "Die alte Logdatei wurde als " + aufbewahrt.filename().string() + " aufbewahrt.";
}

std::optional<std::vector<Logeintrag>> Spiellog::lesen(const std::filesystem::path& datei) {
    const auto bytes = Logdatei::laden(datei);
    if (!bytes) {
        return std::nullopt;
    }
    return Logformat::dekodieren(*bytes);
}

bool Spiellog::schreiben(const std::filesystem::path& datei, const std::vector<Logeintrag>& liste,
                         const Schreibnaht* naht) {
    return Logdatei::ersetzen(datei, Logformat::kodieren(liste), naht);
}

}  // namespace blokwerk
