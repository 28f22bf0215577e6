// console_starter PROGRAM [ARGUMENTS...]: starts a windowed program from this console program's
// console the way Windows starts one of the GUI subsystem from a command prompt: the console is
// there to borrow, but no standard handles are handed over. Wine hands its own console's handles
// to every child, so without this the windowed programs' borrowing of the console never runs
// under Wine. Waits for the program and ends with its exit status.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: console_starter PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    // The command line after our own name, exactly as it was given.
    const wchar_t* line = ::GetCommandLineW();
    const bool quoted = *line == L'"';
    for (++line; *line != L'\0' && (quoted ? *line != L'"' : *line != L' '); ++line) {
    }
    if (quoted && *line == L'"') {
        ++line;
    }
    while (*line == L' ') {
        ++line;
    }
    std::wstring command = line;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // all three null: nothing handed over
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::fprintf(stderr, "console_starter: cannot start %s (error %lu)\n", argv[1],
                     ::GetLastError());
        return 2;
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
