#pragma once

namespace zib::detail {

// Makes a program that lets a WindowClosedError go uncaught end as if its window had closed at
// the end: one line on standard error and exit status 0, where the C++ runtime would abort and
// leave a core dump. Any other uncaught exception still reaches the handler that was there
// before. Installed once per process; every pool asks for it.
void endQuietlyOnClosedWindow();

}  // namespace zib::detail
