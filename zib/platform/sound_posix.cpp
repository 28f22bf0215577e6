#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "sound.hpp"

extern char** environ;

namespace zib::platform {
namespace {

// Players left running in the background that have not been collected yet. Each finished one
// stays a zombie process until the next playSound collects it; no SIGCHLD handler is involved,
// so children that the program starts in other ways are never touched.
std::vector<pid_t>& backgroundPlayers() {
    static std::vector<pid_t> players;
    return players;
}

void collectFinishedPlayers() {
    std::erase_if(backgroundPlayers(), [](pid_t pid) {
        pid_t result = 0;
        do {
            result = waitpid(pid, nullptr, WNOHANG);
        } while (result < 0 && errno == EINTR);
        // 0: still playing. Anything else: collected now, or already collected by the system
        // (the program ignores SIGCHLD) and no longer ours.
        return result != 0;
    });
}

// The player reads a name that begins with "-" as an option, and runs a shell command for a
// name that begins with "|" or with a URL scheme such as "http:"; it also expands wildcards.
// A path that begins with "/" or "./" names the same file as the caller's name and is never
// read as anything but a file, and --no-glob keeps wildcard characters literal.
std::string plainFilePath(const std::string& file) {
    return file.starts_with('/') ? file : "./" + file;
}

// The player's process id, or 0 when it cannot be started (not installed, not executable).
pid_t startPlayer(const std::string& file) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return 0;
    }
    // Nothing of the player's reaches the console, and it never reads the program's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    std::string program = "play";
    std::string noGlob = "--no-glob";
    std::string path = plainFilePath(file);
    char* argv[] = {program.data(), noGlob.data(), path.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

}  // namespace

void playSound(const std::string& file, bool background) {
    collectFinishedPlayers();
    const pid_t pid = startPlayer(file);
    if (pid == 0) {
        return;
    }
    if (background) {
        backgroundPlayers().push_back(pid);
        return;
    }
    // The player's exit status says nothing the caller could act on.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace zib::platform
