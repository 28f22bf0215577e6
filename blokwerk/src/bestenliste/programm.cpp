#include "programm.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "aufruf.hpp"
#include "ausgabe.hpp"
#include "blokwerk/logdatei.hpp"
#include "logquelle.hpp"
#include "spiele.hpp"

namespace blokwerk::bestenliste {

namespace {

void zeigen(std::ostream& aus, const Aufruf& aufruf, const std::vector<Spiel>& spiele,
            ErsteSpalte erste) {
    aus << (aufruf.json ? json(spiele) : tabelle(spiele, erste));
}

int beste(std::ostream& aus, const Aufruf& aufruf, std::vector<Spiel> spiele) {
    spiele = besteZuerst(std::move(spiele));
    spiele.resize(std::min(spiele.size(), aufruf.anzahl));
    zeigen(aus, aufruf, spiele, ErsteSpalte::rang);
    return GELUNGEN;
}

// "a", "a oder b", "a, b oder c": the files a check went through, the log first.
std::string dateienAufzaehlen(const Logquelle& log, const std::vector<Logquelle>& aufbewahrte) {
    std::string text = log.datei.string();
    for (std::size_t i = 0; i < aufbewahrte.size(); ++i) {
        text += i + 1 < aufbewahrte.size() ? ", " : " oder ";
        text += aufbewahrte[i].datei.string();
    }
    return text;
}

// Every game that reached the score, best first: the ranks are those of the whole list.
int pruefe(std::ostream& aus, const Aufruf& aufruf, const std::string& dateien,
           std::vector<Spiel> spiele) {
    spiele = besteZuerst(std::move(spiele));
    const auto bis = std::find_if(spiele.begin(), spiele.end(), [&](const Spiel& spiel) {
        return spiel.punkte < aufruf.mindestpunkte;
    });
    spiele.erase(bis, spiele.end());
    if (!spiele.empty() || aufruf.json) {
        zeigen(aus, aufruf, spiele, ErsteSpalte::rang);
    } else {
        aus << "Kein Spiel in " << dateien << " hat " << aufruf.mindestpunkte
            << " Punkte erreicht.\n";
    }
    return spiele.empty() ? NICHT_ERREICHT : GELUNGEN;
}

// A line about the damage first; in JSON, where it would spoil the array, on `fehler`.
int retten(std::ostream& aus, std::ostream& fehler, const Aufruf& aufruf, const Logquelle& quelle,
           const std::vector<Spiel>& spiele) {
    const std::string befund =
        aufruf.datei.string() + ": " +
        (quelle.schaden ? "beschädigt ab Byte " + std::to_string(*quelle.schaden) + ", davor " +
                              vollstaendigeSpiele(spiele.size()) + "."
                        : "unbeschädigt, " + vollstaendigeSpiele(spiele.size()) + ".");
    (aufruf.json ? fehler : aus) << befund << '\n';
    zeigen(aus, aufruf, spiele, ErsteSpalte::nr);
    return GELUNGEN;
}

// The kept logs hold the earlier games: they come first, in the order they were kept.
std::vector<Spiel> alleSpiele(const Logquelle& log, const std::vector<Logquelle>& aufbewahrte) {
    std::size_t anzahl = log.eintraege.size();
    for (const Logquelle& quelle : aufbewahrte) {
        anzahl += quelle.eintraege.size();
    }
    std::vector<Spiel> spiele;
    spiele.reserve(anzahl);
    for (const Logquelle& quelle : aufbewahrte) {
        spieleAnfuegen(spiele, quelle);
    }
    spieleAnfuegen(spiele, log);
    return spiele;
}

int ausfuehren(const Aufruf& aufruf, std::ostream& aus, std::ostream& fehler) {
    const bool rettung = aufruf.auswahl == Auswahl::retten;
    const auto gelesen = rettung ? logRetten(aufruf.datei) : logLesen(aufruf.datei);
    if (const auto* problem = std::get_if<Lesefehler>(&gelesen)) {
        fehler << PROGRAMMNAME << ": " << aufruf.datei.string() << ": " << problem->grund << '\n';
        return FEHLER;
    }
    const Logquelle& log = std::get<Logquelle>(gelesen);
    if (rettung) {
        return retten(aus, fehler, aufruf, log, alleSpiele(log, {}));
    }
    // Its games are all there, but the game will set the file aside at its next end.
    if (log.schaden) {
        fehler << PROGRAMMNAME << ": " << aufruf.datei.string() << ": das Ende ab Byte "
               << *log.schaden << " ist beschädigt, davor "
               << vollstaendigeSpiele(log.eintraege.size()) << ".\n";
    }
    const Aufbewahrte gefunden =
        aufruf.aufbewahrte ? aufbewahrteLesen(aufruf.datei) : Aufbewahrte{};
    for (const std::filesystem::path& name : gefunden.zuGross) {
        fehler << PROGRAMMNAME << ": " << name.string() << ": nicht gelesen, die aufbewahrten "
               << "Logdateien wären zusammen größer als " << (Logdatei::HOECHSTGROESSE >> 20)
               << " MiB.\n";
    }
    const std::vector<Logquelle>& aufbewahrte = gefunden.quellen;
    std::vector<Spiel> spiele = alleSpiele(log, aufbewahrte);
    switch (aufruf.auswahl) {
        case Auswahl::alle:
            zeigen(aus, aufruf, spiele, ErsteSpalte::nr);
            return GELUNGEN;
        case Auswahl::pruefe:
            return pruefe(aus, aufruf, dateienAufzaehlen(log, aufbewahrte), std::move(spiele));
        case Auswahl::retten:
        case Auswahl::beste:
            break;
    }
    return beste(aus, aufruf, std::move(spiele));
}

}  // namespace

int bestenliste(const std::vector<std::string>& argumente, std::ostream& aus,
                std::ostream& fehler) {
    const auto gelesen = aufrufLesen(argumente);
    if (const auto* falsch = std::get_if<Aufruffehler>(&gelesen)) {
        fehler << PROGRAMMNAME << ": " << falsch->grund << "\n\n" << gebrauch();
        return FEHLER;
    }
    const Aufruf& aufruf = std::get<Aufruf>(gelesen);
    if (aufruf.hilfe) {
        aus << gebrauch();
        return GELUNGEN;
    }
    if (aufruf.version) {
        aus << PROGRAMMNAME << ' ' << BLOKWERK_VERSION << '\n';
        return GELUNGEN;
    }
    return ausfuehren(aufruf, aus, fehler);
}

}  // namespace blokwerk::bestenliste
