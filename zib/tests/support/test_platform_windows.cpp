/*
 * Gives tests the same services through the Windows API. The child's constructor turns the
 * arguments into one command line and the environment into one block, then starts the process with
 * pipes as its standard streams where capture is asked for. wait() drains those pipes on threads,
 * waits for the process and stores its exit code; the destructor ends and waits for a child still
 * running before it closes the process handles. Paths and texts come in as narrow strings and are
 * widened just before the system calls.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

#include "test_platform.hpp"

namespace zib::testing {

namespace {

// The exit code that killSelf() leaves; TerminateProcess is what an outside kill does too.
constexpr UINT killedCode = 0x4B1D;

// Converts through filesystem::path, so that paths made with path::string(), as makeTempDir and
// ownProgram return them, come back with the same encoding.
std::wstring wide(const std::string& text) { return std::filesystem::path(text).wstring(); }

// One argument as the C runtime's command-line parser reads it back.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument must be quoted too, or it would vanish from the command line and shift the
    // ones after it.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special to the parser only before a quote. There each is doubled and one
        // more escapes the quote: a\"b gets 2 * 1 + 1 = 3 backslashes before its quote. Before
        // other characters the count stays as it is.
        result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

// Reads a pipe to its end on a thread of its own, so that two pipes drain together.
class Drain {
  public:
    Drain(HANDLE pipe, std::string& text) {
        if (pipe) {
            // The thread writes into the caller's text and closes the pipe itself, so the text
            // must outlive it, must not be read before join(), and the handle is not to be closed
            // again elsewhere.
            thread_ = std::thread([pipe, &text] {
                char buffer[4096];
                DWORD n = 0;
                // ReadFile fails once the last write end is closed and the pipe is empty, which is
                // the normal end of the loop.
                while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
                    text.append(buffer, n);
                }
                CloseHandle(pipe);
            });
        }
    }
    void join() {
        // Without a pipe no thread was started, and joining an empty std::thread would throw.
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    std::thread thread_;
};

}  // namespace

std::string makeTempDir(const std::string& prefix) {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // The process number and a counter keep parallel tests apart; creating only a new folder
    // keeps a stale one of another run untouched.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path candidate =
            base / (prefix + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount64() % 100000) + "-" + std::to_string(counter++));
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            return candidate.string();
        }
        // Only a name that is already taken is worth another try with the next counter; other
        // errors, such as a missing base folder, would come back for each name.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

std::optional<std::tm> localTime(std::time_t t) {
    std::tm parts{};
    if (localtime_s(&parts, &t) != 0) {
        return std::nullopt;
    }
    return parts;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> fileIdentity(const std::string& path) {
    // Access 0 asks for the file's data about itself only, so files that others hold open can be
    // looked at. The backup flag is needed to open folders, and the reparse flag opens a link
    // itself, not its target.
    const HANDLE file = CreateFileW(
        wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    // The two 32-bit halves form one index: high 1 and low 2 give 4294967298. The index is unique
    // only within its volume, so the serial number goes with it.
    return std::pair<std::uint64_t, std::uint64_t>{
        information.dwVolumeSerialNumber,
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

std::string consoleText(const std::string& text) {
    std::string crlf;
    for (char c : text) {
        // "a\nb" becomes "a\r\nb". A "\r\n" already in the text becomes "\r\r\n", as a stream in
        // text mode writes it.
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

std::string ownProgram() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    return std::filesystem::path(std::wstring(path, length)).string();
}

void killSelf() {
    TerminateProcess(GetCurrentProcess(), killedCode);
    ExitProcess(killedCode);  // not reached
}

struct ChildProcess::Handles {
    PROCESS_INFORMATION process{};
    HANDLE output = nullptr;
    HANDLE errors = nullptr;
};

namespace {

// A pipe whose write end the child inherits; its read end for the parent.
HANDLE inheritablePipe(HANDLE& childEnd) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    if (!CreatePipe(&readEnd, &childEnd, &inherit, 0)) {
        throw std::runtime_error("cannot make a pipe");
    }
    // CreatePipe made both ends inheritable. The read end is withdrawn, so that the child does not
    // hold it open as well.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    return readEnd;
}

// The test's environment with `extra` set on top, as the block CreateProcessW takes.
std::wstring environmentBlock(const std::vector<std::pair<std::string, std::string>>& extra) {
    // Windows compares names without regard to case and wants the block sorted.
    std::map<std::wstring, std::wstring, bool (*)(const std::wstring&, const std::wstring&)>
        variables([](const std::wstring& a, const std::wstring& b) {
            return _wcsicmp(a.c_str(), b.c_str()) < 0;
        });
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
        const std::wstring text(entry);
        // The search starts at 1 because Windows keeps entries whose names begin with an equals
        // sign: "=C:=C:\work" is split into "=C:" and "C:\work".
        const std::size_t equals = text.find(L'=', 1);
        if (equals != std::wstring::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    FreeEnvironmentStringsW(block);
    for (const auto& [name, value] : extra) {
        // The map ignores case, so an extra "path" replaces the value of an existing "PATH"
        // instead of adding a second entry.
        variables[wide(name)] = wide(value);
    }
    std::wstring result;
    for (const auto& [name, value] : variables) {
        result += name + L"=" + value;
        result += L'\0';
    }
    // Each entry ends with a null, and one more null ends the whole block.
    result += L'\0';
    return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options)
    : handles_(new Handles) {
    std::wstring commandLine;
    for (const std::string& argument : argv) {
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With this flag the child takes all three handles from here, so streams that are not captured
    // are set to the test's own.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE childOutput = nullptr, childErrors = nullptr;
    if (options.captureOutput) {
        handles_->output = inheritablePipe(childOutput);
        startup.hStdOutput = childOutput;
    }
    if (options.captureErrors) {
        handles_->errors = inheritablePipe(childErrors);
        startup.hStdError = childErrors;
    }
    std::wstring environment = environmentBlock(options.environment);
    const std::wstring folder = wide(options.workingDir);
    // Inheriting handles must be on for the child to get its standard streams. CreateProcessW may
    // write into the command line, so it is passed as a writable buffer.
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment.data(),
                       folder.empty() ? nullptr : folder.c_str(), &startup, &handles_->process);
    // The child has its own copies by now. If the parent kept these write ends, the drains in
    // wait() would never finish.
    for (HANDLE end : {childOutput, childErrors}) {
        if (end) {
            CloseHandle(end);
        }
    }
    if (!started) {
        for (HANDLE end : {handles_->output, handles_->errors}) {
            if (end) {
                CloseHandle(end);
            }
        }
        // A constructor that throws gets no destructor call, so the handles are released here.
        delete handles_;
        throw std::runtime_error("cannot start " + argv.at(0));
    }
}

ChildProcess::~ChildProcess() {
    if (!done_) {
        kill();
        wait();
    }
    CloseHandle(handles_->process.hProcess);
    CloseHandle(handles_->process.hThread);
    delete handles_;
}

void ChildProcess::kill() {
    if (!done_) {
        TerminateProcess(handles_->process.hProcess, 1);
    }
}

int ChildProcess::wait() {
    if (done_) {
        return status_;
    }
    // Both drains run before the wait for the process, because a child blocked on a full pipe
    // would never end.
    Drain output(handles_->output, output_);
    Drain errors(handles_->errors, errors_);
    output.join();
    errors.join();
    // The drain threads have closed these handles.
    handles_->output = handles_->errors = nullptr;
    WaitForSingleObject(handles_->process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(handles_->process.hProcess, &code);
    done_ = true;
    killed_ = code == killedCode;
    status_ = killed_ ? -1 : static_cast<int>(code);
    return status_;
}

bool waitForFile(const std::string& folder, const std::string& name, int timeoutMs) {
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    // Watching starts before the first look, so a file created in between is still reported.
    const HANDLE change = FindFirstChangeNotificationW(
        wide(folder).c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (change == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot watch a folder");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool found = std::filesystem::exists(file);
    while (!found) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            break;
        }
        // A bound on each wait covers a change that the system does not report (Wine misses
        // some), as WindowWatch does for window events.
        const DWORD woken =
            WaitForSingleObject(change, static_cast<DWORD>(std::min<long long>(left, 500)));
        // The file is looked for after a timed-out wait as well. With 1200 ms and no reports, the
        // looks come after about 500, 1000 and 1200 ms.
        found = std::filesystem::exists(file);
        if (woken == WAIT_OBJECT_0) {
            FindNextChangeNotification(change);
        }
    }
    FindCloseChangeNotification(change);
    return found;
}

}  // namespace zib::testing
