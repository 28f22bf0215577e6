#include "logquelle.hpp"

#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "blokwerk/logdatei.hpp"
#include "blokwerk/logformat.hpp"
#include "dateikennung.hpp"

namespace blokwerk::bestenliste {

namespace {

// The game's reader says only that a file gives no log; asked again, the file system tells why.
Lesefehler warumNichtGeladen(const std::filesystem::path& datei) {
    std::error_code fehler;
    const std::filesystem::file_status status = std::filesystem::status(datei, fehler);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {"Datei nicht gefunden."};
    }
    if (status.type() != std::filesystem::file_type::regular &&
        status.type() != std::filesystem::file_type::none) {
        return {"keine gewöhnliche Datei (ein Verzeichnis, eine FIFO oder ein Gerät)."};
    }
    const std::uintmax_t groesse = std::filesystem::file_size(datei, fehler);
    if (!fehler && groesse > Logdatei::HOECHSTGROESSE) {
        return {"größer als " + std::to_string(Logdatei::HOECHSTGROESSE >> 20) +
                " MiB, also keine Logdatei von Blokwerk."};
    }
    return {"kann nicht gelesen werden."};
}

std::variant<std::string, Lesefehler> laden(const std::filesystem::path& datei) {
    std::optional<std::string> bytes = Logdatei::laden(datei);
    if (!bytes) {
        return warumNichtGeladen(datei);
    }
    return std::move(*bytes);
}

// The name as UTF-8 on every system (on Windows the path is UTF-16).
std::string dateiname(const std::filesystem::path& datei) {
    const std::u8string name = datei.filename().u8string();
    return {name.begin(), name.end()};
}

Logquelle quelle(const std::filesystem::path& datei, Logformat::Teillesung teil,
                 bool aufbewahrt = false) {
    return {datei, dateiname(datei), std::move(teil.eintraege), teil.fehlerstelle, aufbewahrt};
}

// Damage only behind the last complete game: no record can follow it, so every game the log
// holds is one of those read. A partly written or damaged record is a game that cannot be read;
// a list without it would claim less than the file holds.
bool nurHinterDemLetztenSpielBeschaedigt(std::string_view log, const Logformat::Teillesung& teil) {
    const std::string_view rest = log.substr(teil.vollstaendigBis);
    return !teil.eintraege.empty() && (rest.size() <= 1 || rest.starts_with('.'));
}

}  // namespace

std::string vollstaendigeSpiele(std::size_t anzahl) {
    return std::to_string(anzahl) + (anzahl == 1 ? " vollständiges Spiel" : " vollständige Spiele");
}

std::variant<Logquelle, Lesefehler> logLesen(const std::filesystem::path& datei) {
    auto bytes = laden(datei);
    if (auto* fehler = std::get_if<Lesefehler>(&bytes)) {
        return *fehler;
    }
    const std::string& log = std::get<std::string>(bytes);
    // The same rules as the game's strict reader, which accepts exactly the bytes read here
    // without a deviation.
    Logformat::Teillesung teil = Logformat::lesenBisZumFehler(log);
    if (!teil.fehlerstelle || nurHinterDemLetztenSpielBeschaedigt(log, teil)) {
        return quelle(datei, std::move(teil));
    }
    std::string grund = "keine gültige Logdatei, Lesen bei Byte " +
                        std::to_string(*teil.fehlerstelle) + " abgebrochen";
    if (!teil.eintraege.empty()) {
        grund += " (davor " + vollstaendigeSpiele(teil.eintraege.size()) + ", --retten zeigt sie)";
    }
    return Lesefehler{grund + "."};
}

std::variant<Logquelle, Lesefehler> logRetten(const std::filesystem::path& datei) {
    auto bytes = laden(datei);
    if (auto* fehler = std::get_if<Lesefehler>(&bytes)) {
        return *fehler;
    }
    return quelle(datei, Logformat::lesenBisZumFehler(std::get<std::string>(bytes)));
}

Aufbewahrte aufbewahrteLesen(const std::filesystem::path& datei) {
    Aufbewahrte aufbewahrte;
    std::set<Dateikennung> gelesen;
    if (const std::optional<Dateikennung> log = dateikennung(datei)) {
        gelesen.insert(*log);
    }
    std::size_t rest = Logdatei::HOECHSTGROESSE;
    // Every name the game may give, not only up to the first one missing: a player may have
    // removed an older kept log.
    for (int nummer = 1; nummer <= Logdatei::HOECHSTE_AUFBEWAHRNUMMER; ++nummer) {
        const std::filesystem::path name = Logdatei::aufbewahrungsname(datei, nummer);
        const std::optional<Dateikennung> kennung = dateikennung(name);
        if (!kennung || !gelesen.insert(*kennung).second) {
            continue;
        }
        // Asked before reading, so that no file beyond the rest is read at all, and checked
        // again after it, as the file may have grown meanwhile.
        std::error_code fehler;
        const std::uintmax_t groesse = std::filesystem::file_size(name, fehler);
        if (!fehler && groesse > rest) {
            aufbewahrte.zuGross.push_back(name);
            continue;
        }
        const std::optional<std::string> bytes = Logdatei::laden(name);
        if (!bytes) {
            continue;
        }
        if (bytes->size() > rest) {
            aufbewahrte.zuGross.push_back(name);
            continue;
        }
        rest -= bytes->size();
        Logformat::Teillesung teil = Logformat::lesenBisZumFehler(*bytes);
        if (!teil.eintraege.empty()) {
            aufbewahrte.quellen.push_back(quelle(name, std::move(teil), true));
        }
    }
    return aufbewahrte;
}

}  // namespace blokwerk::bestenliste
