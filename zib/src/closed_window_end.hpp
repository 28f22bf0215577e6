#pragma once

namespace zib::detail {

// Makes a program that lets an error of the module go uncaught end cleanly, where the C++
// runtime would abort and leave a core dump: a WindowClosedError as if the window had closed at
// the end (one line on standard error, exit status 0); a ZibError, any other TkError or an
// EncodingError with one line naming it and exit status 1. Any other uncaught exception still
// reaches the handler that was there before. Installed once per process; every pool asks for it.
void endCleanlyOnUncaughtErrors();

}  // namespace zib::detail
