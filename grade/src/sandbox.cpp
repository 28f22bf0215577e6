#include "sandbox.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace zib::grade::sandbox {

namespace {

namespace fs = std::filesystem;

constexpr const char* bwrap = "/usr/bin/bwrap";
constexpr const char* prlimit = "/usr/bin/prlimit";  // util-linux, on every Debian machine

// The top folders that are, on a machine with a merged /usr, links into it.
constexpr const char* systemFolders[] = {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};
// What of /etc programs need to start and to show text; not the rest (a program run by root
// would read the machine's keys and password hashes there).
constexpr const char* etcFiles[] = {"/etc/ld.so.cache",   "/etc/ld.so.conf",  "/etc/ld.so.conf.d",
                                    "/etc/fonts",         "/etc/passwd",      "/etc/group",
                                    "/etc/nsswitch.conf", "/etc/localtime",   "/etc/timezone",
                                    "/etc/alternatives",  "/etc/locale.alias"};

// Test programs of a grader built with AddressSanitizer are built so too, and their shadow
// memory takes terabytes of address space: no limit on it there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool limitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool limitAddressSpace = false;
#else
constexpr bool limitAddressSpace = true;
#endif
#else
constexpr bool limitAddressSpace = true;
#endif

bool underSystem(const fs::path& folder) {
    const std::string text = folder.string() + "/";
    for (const char* top : {"/usr/", "/bin/", "/sbin/", "/lib/", "/lib32/", "/lib64/", "/etc/"}) {
        if (text.rfind(top, 0) == 0) {
            return true;
        }
    }
    return false;
}

// A file that can be run; errno says why not when it cannot.
bool executable(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        errno = EACCES;
        return false;
    }
    return ::access(path.c_str(), X_OK) == 0;
}

std::string whole(double seconds) {
    // At most a day: the limit is there to end a program, not to count.
    const double capped = std::min(std::ceil(seconds), 86400.0) + 1;
    return std::to_string(static_cast<long long>(capped));
}

}  // namespace

Resolved resolveProgram(const std::string& name) {
    Resolved resolved;
    std::error_code failed;
    if (name.find('/') != std::string::npos) {
        const fs::path path = fs::absolute(name, failed);
        if (!failed && executable(path.string())) {
            resolved.path = path.lexically_normal().string();
        } else {
            resolved.failure = std::strerror(failed ? failed.value() : errno);
        }
        return resolved;
    }
    const char* searched = std::getenv("PATH");
    std::stringstream folders(searched ? searched : "/usr/local/bin:/usr/bin:/bin");
    int reason = ENOENT;
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::absolute(folder.empty() ? "." : folder, failed) / name;
        if (!failed && executable(candidate.string())) {
            resolved.path = candidate.lexically_normal().string();
            return resolved;
        }
        if (errno == EACCES) {
            reason = EACCES;
        }
    }
    resolved.failure = std::strerror(reason);
    return resolved;
}

std::optional<std::string> programFolder(const std::string& program) {
    const fs::path folder = fs::path(program).parent_path();
    if (folder == "/" || folder == "/tmp" || underSystem(folder)) {
        return std::nullopt;
    }
    return folder.string();
}

std::optional<std::string> missingTools() {
    if (!executable(bwrap)) {
        return std::string("bwrap is not installed (Debian package: bubblewrap)");
    }
    if (!executable(prlimit)) {
        return std::string("prlimit is not installed (Debian package: util-linux)");
    }
    return std::nullopt;
}

std::vector<std::string> command(const Setup& setup, int infoFd) {
    const std::string size = std::to_string(folderBytes);
    std::vector<std::string> words = {
        bwrap,
        "--unshare-all",
        "--unshare-user",  // the user namespace is needed, not only tried
        "--die-with-parent",
        "--new-session",
        "--info-fd",
        std::to_string(infoFd),
        "--ro-bind",
        "/usr",
        "/usr"};
    for (const char* top : systemFolders) {
        std::error_code failed;
        if (fs::is_symlink(top, failed)) {
            words.insert(words.end(), {"--symlink", fs::read_symlink(top, failed).string(), top});
        } else if (fs::is_directory(top, failed)) {
            words.insert(words.end(), {"--ro-bind", top, top});
        }
    }
    for (const char* file : etcFiles) {
        words.insert(words.end(), {"--ro-bind-try", file, file});
    }
    words.insert(words.end(), {"--ro-bind-try", "/var/cache/fontconfig", "/var/cache/fontconfig",
                               "--proc", "/proc", "--dev", "/dev", "--size", size, "--tmpfs",
                               "/tmp", "--ro-bind", setup.displaySocket, setup.displaySocket,
                               "--size", size, "--tmpfs", workingFolderInside});
    const fs::path program = setup.program.front();
    if (const std::optional<std::string> seen = programFolder(program.string())) {
        const fs::path folder = *seen;
        words.insert(words.end(), {"--ro-bind", folder.string(), folder.string()});
        std::error_code failed;
        std::size_t linked = 0;
        for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end;
             entry.increment(failed)) {
            if (++linked > linkedEntries) {
                break;
            }
            const std::string name = entry->path().filename().string();
            words.insert(words.end(), {"--symlink", entry->path().string(),
                                       std::string(workingFolderInside) + "/" + name});
        }
    } else if (!underSystem(program.parent_path())) {
        // A folder that holds the machine's files, not a program's own: the program alone.
        words.insert(words.end(), {"--ro-bind", program.string(), program.string()});
    }
    words.insert(
        words.end(),
        {"--bind", setup.outputFolder, outputFolderInside, "--chdir", workingFolderInside, "--",
         prlimit, "--cpu=" + whole(setup.timeoutSeconds), "--fsize=" + std::to_string(fileBytes),
         "--nofile=" + std::to_string(openFiles), "--nproc=" + std::to_string(processes)});
    if (limitAddressSpace) {
        words.push_back("--as=" + std::to_string(memoryBytes));
    }
    words.push_back("--");
    words.insert(words.end(), setup.program.begin(), setup.program.end());
    return words;
}

void unwrapStatus(int& exitStatus, int& signal) {
    if (signal == 0 && exitStatus > 128 && exitStatus < 128 + 65) {
        signal = exitStatus - 128;
        exitStatus = -1;
    }
}

std::vector<std::string> environment() {
    return {std::string("HOME=") + workingFolderInside, std::string("PWD=") + workingFolderInside,
            "TMPDIR=/tmp", "XAUTHORITY="};
}

}  // namespace zib::grade::sandbox
