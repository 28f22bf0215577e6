#include "logquelle.hpp"

#include <system_error>

#include "blokwerk/logdatei.hpp"
#include "blokwerk/logformat.hpp"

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
    if (auto eintraege = Logformat::dekodieren(log)) {
        return Logquelle{std::move(*eintraege), std::nullopt};
    }
    // Only now read again, to say where: the strict reader above stays the one that decides.
    const Logformat::Teillesung teil = Logformat::lesenBisZumFehler(log);
    std::string grund = "keine gültige Logdatei, Lesen bei Byte " +
                        std::to_string(teil.fehlerstelle.value_or(log.size())) + " abgebrochen";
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
    Logformat::Teillesung teil = Logformat::lesenBisZumFehler(std::get<std::string>(bytes));
    return Logquelle{std::move(teil.eintraege), teil.fehlerstelle};
}

}  // namespace blokwerk::bestenliste
