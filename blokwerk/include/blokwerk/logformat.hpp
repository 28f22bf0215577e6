#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blokwerk/logeintrag.hpp"

namespace blokwerk {

// The byte layout of the game log: a short program of one-letter instructions that rebuilds
// the list of records. Every list has exactly one spelling, and the reader accepts only that
// spelling, so reading and writing again keeps earlier records byte for byte.
class Logformat {
  public:
    // The whole log, LF line ends, "." as the last byte.
    static std::string kodieren(const std::vector<Logeintrag>& liste);

    // The records, oldest first, or nothing when the bytes deviate from the layout anywhere:
    // a letter, a line end, a reference number, a number not written in its one plain decimal
    // form (or too wide to hold), or anything after the final ".".
    static std::optional<std::vector<Logeintrag>> dekodieren(std::string_view bytes);

    // How far a log could be read: the complete records in front of the first deviation, and
    // the offset of the first byte that no log of this layout has there (the length of the bytes
    // when they simply end too early). Reading by the same rules as `dekodieren`, which accepts
    // exactly the bytes where `fehlerstelle` is empty.
    struct Teillesung {
        std::vector<Logeintrag> eintraege;
        std::optional<std::size_t> fehlerstelle;
        // Where the list's start and the complete records end: the bytes in front are exactly
        // those the writer gives for `eintraege`, without the final ".". 0 when even the list's
        // start is damaged.
        std::size_t vollstaendigBis = 0;
    };
    static Teillesung lesenBisZumFehler(std::string_view bytes);
};

}  // namespace blokwerk
