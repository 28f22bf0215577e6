// Refusals of what only POSIX systems have: a FIFO, a device, and a regular file whose every
// read fails, even for root.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "bestenliste_hilfen.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;

TEST_F(Bestenliste, SonderdateienNennenDateiUndGrund) {
    const std::filesystem::path rohr = verzeichnis / "rohr";
    ASSERT_EQ(::mkfifo(rohr.c_str(), 0600), 0);

    dateiFehlerPruefen({
        {rohr, KEINE_GEWOEHNLICHE_DATEI},
        {"/dev/null", KEINE_GEWOEHNLICHE_DATEI},
        {"/proc/self/mem", "kann nicht gelesen werden."},
    });
}

}  // namespace
}  // namespace blokwerk::bestenliste
