// Part of every program with a window of its own on Windows (see cmake/gui_program.cmake).
// Such a program belongs to the GUI subsystem so that Explorer opens no console beside it; the
// price is that it starts without standard output when started from a console. Started with
// its output redirected, it has inherited handles and keeps them; started from a console, it
// borrows that console, so that the lines it prints appear there as they do on Linux.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <iostream>
#include <streambuf>

namespace {

bool handed(DWORD stream) {
    const HANDLE handle = ::GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Writes straight to a console handle. The C library's streams of a GUI program have no file
// behind them, and reopening them on the console fails under Wine, so the C++ streams, which
// the programs print through, are pointed here instead.
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

  protected:
    int_type overflow(int_type character) override {
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return traits_type::not_eof(character);
        }
        const char byte = traits_type::to_char_type(character);
        return xsputn(&byte, 1) == 1 ? character : traits_type::eof();
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        DWORD written = 0;
        if (!::WriteFile(console_, text, static_cast<DWORD>(count), &written, nullptr)) {
            return 0;
        }
        return static_cast<std::streamsize>(written);
    }

  private:
    HANDLE console_;
};

// Points one standard stream at the console: the system's handle (which Tcl's channels read)
// and the C++ stream. The buffer is never freed: the stream may be flushed at the very end.
void toConsole(DWORD stream, std::ostream& out) {
    if (handed(stream)) {
        return;
    }
    const HANDLE console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return;
    }
    ::SetStdHandle(stream, console);
    out.rdbuf(new ConsoleBuffer(console));
}

// Runs before main(), so that the programs' own code is the same on every system.
struct ParentConsole {
    ParentConsole() {
        if (handed(STD_OUTPUT_HANDLE) && handed(STD_ERROR_HANDLE)) {
            return;
        }
        // ERROR_ACCESS_DENIED: the process has a console already (Wine gives a program of
        // the GUI subsystem its parent's); only its standard streams are missing then.
        if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED) {
            return;  // started from Explorer: nobody to print for
        }
        toConsole(STD_OUTPUT_HANDLE, std::cout);
        toConsole(STD_ERROR_HANDLE, std::cerr);
    }
};

// std::cout must exist before this runs: <iostream> sets the standard streams up for every
// file that includes it, this one first.
const ParentConsole parentConsole;

}  // namespace
