#include "job_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace zib::grade {

namespace {

// A file descriptor closed when it goes.
struct OwnedDescriptor {
    int fd = -1;
    explicit OwnedDescriptor(int value) : fd(value) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// What a child wrote into a memory file, from its start.
std::string contentOf(int fd) {
    std::string content;
    char buffer[8192];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

}  // namespace

JobOutcome runJob(const std::vector<std::string>& argv, const std::string& workFolder,
                  double timeLimit) {
    JobOutcome outcome;
    // Memory files rather than pipes: the child writes as much as it likes without waiting for
    // a reader, and this side only has to wait for its end.
    const OwnedDescriptor out(::memfd_create("job-output", MFD_CLOEXEC));
    const OwnedDescriptor err(::memfd_create("job-errors", MFD_CLOEXEC));
    if (out.fd < 0 || err.fd < 0) {
        outcome.errors = std::string("no memory file for its output: ") + std::strerror(errno);
        return outcome;
    }
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int failure =
        ::posix_spawnp(&pid, pointers[0], &actions, &attributes, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        outcome.errors = argv[0] + ": " + std::strerror(failure);
        return outcome;
    }
    outcome.started = true;

    const OwnedDescriptor ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(timeLimit));
    int status = 0;
    while (true) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            outcome.timedOut = true;
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        // Without a descriptor for its end (an old kernel), look now and then.
        pollfd watched{ended.fd, POLLIN, 0};
        ::poll(&watched, ended.fd >= 0 ? 1 : 0,
               ended.fd >= 0 ? static_cast<int>(left.count()) : 20);
    }
    if (!outcome.timedOut && WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    }
    outcome.output = contentOf(out.fd);
    outcome.errors = contentOf(err.fd);
    return outcome;
}

std::vector<std::string> shellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size() && (quote != 0 || text[i] != '\n'); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                word += c;
            }
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            inWord = true;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

}  // namespace zib::grade
