#pragma once

#include <cstddef>
#include <functional>

namespace blokwerk {

// The steps of replacing a file, in the order they happen. Normally the new content goes to a
// temporary file that then replaces the old one; only when no temporary file can be made is the
// file rewritten in place.
enum class Schreibschritt {
    temp_anlegen,      // create the temporary file beside the target
    vor_ort_oeffnen,   // open the target itself for rewriting (fallback only)
    daten_schreiben,   // write one block of the content
    datei_sync,        // flush the written file to disk
    datei_schliessen,  // close the written file
    aufbewahren,       // keep an unreadable target under a free name (only when asked to)
    umbenennen,        // move the temporary file over the target
    verzeichnis_sync,  // flush the directory so that the move survives a power cut
};

// A seam for tests: lets them stop the process or make a step fail at every point of a write,
// which is how the promise "old file or new file, nothing in between" is checked.
struct Schreibnaht {
    // Called before each step; returning false makes that step fail as the system would.
    std::function<bool(Schreibschritt)> vor_schritt;
    // Largest block handed to one write call, so that a test can stop between blocks.
    std::size_t blockgroesse = 64 * 1024;
};

}  // namespace blokwerk
