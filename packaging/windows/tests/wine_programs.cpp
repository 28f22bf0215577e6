/*
 * Runs programs as child processes with a Wine prefix of their own and collects their exit status
 * and output. The constructor of Started spawns the child with its streams on in-memory files or
 * on a pseudo terminal, end() waits for it and reads back what it wrote, and the destructor kills
 * a child that was never waited for. Since end() gives up the process id, it belongs at most once
 * to each object. run() joins start and wait for short programs, and startWine() uses it to
 * prepare the prefix.
 */
#include "wine_programs.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace zib::testing {

void PrintTo(Streams streams, std::ostream* out) {
    *out << (streams == Streams::Terminal ? "terminal" : "redirected");
}

Started::Started(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                 Streams streams)
    : output_(memfd_create("output", MFD_CLOEXEC)), errors_(memfd_create("errors", MFD_CLOEXEC)) {
    if (output_ < 0 || errors_ < 0) {
        throw std::runtime_error("no file in memory");
    }
    const std::string terminal = streams == Streams::Terminal ? openTerminal() : "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child only; the test's own working directory stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (streams == Streams::Terminal) {
        // A session of its own, so that the terminal opened first becomes its controlling
        // one, as a shell's terminal is.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminal.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
        // Both streams share the terminal, so error text arrives in Ended::output and errors_
        // stays empty.
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_adddup2(&actions, output_, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors_, STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    std::vector<std::string> environment{"WINEPREFIX=" ZIB_WINE_PREFIX,
                                         "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEDEBUG=-all"};
    for (char** entry = environ; *entry; ++entry) {
        const std::string name = std::string(*entry).substr(0, std::string(*entry).find('='));
        // The caller's WINE variables would compete with the settings above, and the two library
        // variables would point Tcl and Tk at scripts other than the program's own.
        if (name != "TCL_LIBRARY" && name != "TK_LIBRARY" && name.rfind("WINE", 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    // These hold pointers into the strings, so they are filled only once environment has stopped
    // growing; a reallocation would leave them dangling.
    std::vector<char*> args, envp;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const int failed =
        posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed) {
        pid_ = 0;
        throw std::runtime_error("cannot start " + argv[0]);
    }
}

Started::~Started() {
    if (pid_ != 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(output_);
    close(errors_);
    if (terminal_ >= 0) {
        close(terminal_);
    }
}

// Blocks without a time limit. The status is set only on a normal exit; a child ended by a signal
// leaves the default of Ended.
Ended Started::end() {
    Ended ended;
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) {
        ended.status = WEXITSTATUS(status);
    }
    // The child is reaped and its number may be reused, so the destructor must not signal it.
    pid_ = 0;
    ended.output = terminal_ >= 0 ? fromTerminal() : contents(output_);
    ended.errors = contents(errors_);
    return ended;
}

std::string Started::openTerminal() {
    // O_NOCTTY keeps the terminal from becoming the test's own controlling one.
    terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0) {
        throw std::runtime_error("no terminal");
    }
    return ptsname(terminal_);
}

std::string Started::fromTerminal() const {
    // Without O_NONBLOCK, the read after the last byte could wait for more output instead of
    // ending the loop.
    fcntl(terminal_, F_SETFL, fcntl(terminal_, F_GETFL) | O_NONBLOCK);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal_, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The child's descriptor shares its file offset with this one, which therefore stands behind the
// written text; pread with its own offset starts at 0 regardless. 5000 bytes come as 4096, then
// 904, then 0 to finish.
std::string Started::contents(int file) {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(file, buffer, sizeof buffer, at);
        if (n <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

Ended run(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
    return Started(argv, folder).end();
}

void startWine() {
    std::filesystem::create_directories(ZIB_WINE_PREFIX);
    // The -p option keeps the server running between programs, so later ones need not start it
    // again.
    run({"wineserver", "-p"}, ZIB_WINE_PREFIX);
    run({"wine", "cmd", "/c", "exit"}, ZIB_WINE_PREFIX);
}

}  // namespace zib::testing
