// installation_probe: what the MSI package's test asks of Windows itself, under Wine.
//
//   installation_probe link <file.lnk>         the link as the shell reads it, one line each:
//                                              target, working directory as stored and with the
//                                              variables of this user put in, icon file, index
//   installation_probe start <file.lnk>        starts the link's target in its working directory,
//                                              the variables of this user put in, as the shell
//                                              does for a click on it; waits for the program and
//                                              ends with its exit status
//   installation_probe products <upgrade code> the installed products of the upgrade code, one
//                                              line each: product code, version
//   installation_probe folder programs|common-programs
//                                              the start menu's programs folder of this user,
//                                              or of all users
//
// Lines are UTF-8 with LF; a failure is a message on standard error and status 2.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <msi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

void line(const std::wstring& text) { std::printf("%s\n", utf8(text).c_str()); }

int failed(const char* what, unsigned long code) {
    std::fprintf(stderr, "installation_probe: %s failed (%lu)\n", what, code);
    return 2;
}

struct Link {
    std::wstring target, folder, expandedFolder, icon;
    int index = 0;
};

// The link's own fields as they are stored, and its working directory for this user. False when
// it cannot be read.
bool readLink(const wchar_t* file, Link& read) {
    IShellLinkW* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&link));
    if (FAILED(result)) {
        return false;
    }
    IPersistFile* stored = nullptr;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&stored));
    if (SUCCEEDED(result)) {
        result = stored->Load(file, STGM_READ);
        stored->Release();
    }
    wchar_t target[MAX_PATH * 4] = {}, folder[MAX_PATH * 4] = {}, icon[MAX_PATH * 4] = {};
    wchar_t expanded[MAX_PATH * 4] = {};
    if (SUCCEEDED(result)) {
        link->GetPath(target, MAX_PATH * 4, nullptr, SLGP_RAWPATH);
        link->GetWorkingDirectory(folder, MAX_PATH * 4);
        link->GetIconLocation(icon, MAX_PATH * 4, &read.index);
        ExpandEnvironmentStringsW(folder, expanded, MAX_PATH * 4);
    }
    link->Release();
    read.target = target;
    read.folder = folder;
    read.expandedFolder = expanded;
    read.icon = icon;
    return SUCCEEDED(result);
}

int showLink(const wchar_t* file) {
    Link link;
    if (!readLink(file, link)) {
        return failed("reading the link", 0);
    }
    line(link.target);
    line(link.folder);
    line(link.expandedFolder);
    line(link.icon);
    line(std::to_wstring(link.index));
    return 0;
}

int startLink(const wchar_t* file) {
    Link link;
    if (!readLink(file, link)) {
        return failed("reading the link", 0);
    }
    std::wstring command = L"\"" + link.target + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(link.target.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        link.expandedFolder.c_str(), &startup, &process)) {
        return failed("starting the link's target", GetLastError());
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

int listProducts(const wchar_t* upgradeCode) {
    wchar_t product[39] = {};
    for (DWORD i = 0; MsiEnumRelatedProductsW(upgradeCode, 0, i, product) == ERROR_SUCCESS; ++i) {
        wchar_t version[64] = {};
        DWORD size = 64;
        MsiGetProductInfoW(product, L"VersionString", version, &size);
        line(std::wstring(product) + L" " + version);
    }
    return 0;
}

int showFolder(const std::wstring& which) {
    const int folder = which == L"common-programs" ? CSIDL_COMMON_PROGRAMS
                       : which == L"programs"      ? CSIDL_PROGRAMS
                                                   : -1;
    wchar_t path[MAX_PATH] = {};
    if (folder < 0) {
        return failed("naming the folder", 0);
    }
    const HRESULT result = SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path);
    if (FAILED(result)) {
        return failed("asking for the folder", static_cast<unsigned long>(result));
    }
    line(path);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: installation_probe link|start|products|folder ARGUMENT\n", stderr);
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // LF, as the lines are read on Linux
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring command = argv[1];
    const int status = command == L"link"       ? showLink(argv[2])
                       : command == L"start"    ? startLink(argv[2])
                       : command == L"products" ? listProducts(argv[2])
                       : command == L"folder"   ? showFolder(argv[2])
                                                : failed("unknown command", 0);
    CoUninitialize();
    return status;
}
