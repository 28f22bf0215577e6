/*
 * Saves bytes under a file name by writing them to a new file in the target's folder and then
 * moving that file over the target. Names and paths arrive as UTF-8 and are widened once for the
 * system calls; an error code goes back through the message lookup and returns as UTF-8 text. The
 * first failure is kept in one variable that makes the later steps skip ahead to the clean-up.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "file_replace.hpp"

namespace zib::platform {

namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    // The first call only measures: with the length passed explicitly, neither count includes a
    // terminating zero.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(),
                        length);
    return result;
}

// The system's own words for an error code, without the closing full stop and line break.
std::string reason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the lookup fails, text stays null and length 0, so the result falls through to the
    // number, as in "system error 5".
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' ')) {
        message.pop_back();
    }
    if (message.empty()) {
        return "system error " + std::to_string(error);
    }
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, message.data(), static_cast<int>(message.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), utf8.data(),
                        size, nullptr, nullptr);
    return utf8;
}

// The folder part of `path`, with its closing separator; empty for a name in the working folder.
std::wstring folderOf(const std::wstring& path) {
    // The colon counts too, so "C:pic.gif" gives "C:" and the new file stays on the target's
    // drive.
    const std::size_t separator = path.find_last_of(L"/\\:");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::wstring target = wide(path);
    const std::wstring folder = folderOf(target);
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    // CREATE_NEW refuses a name already taken; the counter then supplies another, for up to 101
    // tries. Any other error ends the loop at once.
    for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder + L".zib-save-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(counter++);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS || attempt == 100) {
                return reason(error);
            }
        }
    }
    DWORD error = 0;
    while (!bytes.empty() && error == 0) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
            error = GetLastError();
        }
        bytes.remove_prefix(written);
    }
    // The file was opened without sharing, so it must be closed before it can be moved or deleted.
    if (!CloseHandle(file) && error == 0) {
        error = GetLastError();
    }
    if (error == 0 && !MoveFileExW(temporary.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        return reason(error);
    }
    return std::nullopt;
}

}  // namespace zib::platform
