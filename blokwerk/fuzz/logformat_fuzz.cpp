// Feeds arbitrary bytes to the log reader. Besides crashes, hangs and runaway memory, it checks
// that the reader accepts only the writer's own spelling: whatever it reads must be written back
// as exactly the same bytes. Reading as far as the first deviation must give only records whose
// bytes stand, as the writer spells them, in front of the deviation: never more than is there.
// Where it says those bytes end must be exactly there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "blokwerk/logformat.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const std::string_view bytes(reinterpret_cast<const char*>(daten), groesse);
    const auto liste = blokwerk::Logformat::dekodieren(bytes);
    if (liste && blokwerk::Logformat::kodieren(*liste) != bytes) {
        std::abort();
    }
    const auto teil = blokwerk::Logformat::lesenBisZumFehler(bytes);
    if (teil.fehlerstelle.has_value() == liste.has_value()) {
        std::abort();
    }
    if (teil.vollstaendigBis == 0) {
        // Not even the list's start: no record can have been read.
        if (!teil.eintraege.empty() || !teil.fehlerstelle) {
            std::abort();
        }
        return 0;
    }
    // The records' bytes without the final ".", which the damaged log need not have.
    std::string gelesen = blokwerk::Logformat::kodieren(teil.eintraege);
    gelesen.pop_back();
    if (!bytes.starts_with(gelesen) || teil.vollstaendigBis != gelesen.size()) {
        std::abort();
    }
    if (teil.fehlerstelle &&
        (*teil.fehlerstelle < gelesen.size() || *teil.fehlerstelle > bytes.size())) {
        std::abort();
    }
    return 0;
}
