// Feeds arbitrary bytes to the log reader. Besides crashes, hangs and runaway memory, it checks
// that the reader accepts only the writer's own spelling: whatever it reads must be written back
// as exactly the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "blokwerk/logformat.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const std::string_view bytes(reinterpret_cast<const char*>(daten), groesse);
    const auto liste = blokwerk::Logformat::dekodieren(bytes);
    if (liste && blokwerk::Logformat::kodieren(*liste) != bytes) {
        std::abort();
    }
    return 0;
}
