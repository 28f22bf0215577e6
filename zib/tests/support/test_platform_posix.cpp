/*
 * Gives tests their folders, local time, file identity and child processes through POSIX and Linux
 * calls. A child goes through a fixed order: the constructor makes the pipes and spawns it, wait()
 * drains the pipes, reaps the process and stores its result, and the destructor kills and reaps a
 * child nobody waited for. Handles keeps the process number and the pipes' read ends, with -1 for
 * a pipe that is unused or closed; done_ marks a process number that must not be used again.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <stdexcept>

#include "spawn_lists_posix.hpp"
#include "test_platform.hpp"

namespace zib::testing {

std::string makeTempDir(const std::string& prefix) {
    // mkdtemp replaces the six X in this text itself, so the text must be writable and holds the
    // real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    return pattern;
}

std::optional<std::tm> localTime(std::time_t t) {
    std::tm parts{};
    if (!localtime_r(&t, &parts)) {
        return std::nullopt;
    }
    return parts;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> fileIdentity(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    // An inode number is unique only within its device, so both are needed. Hard links to one file
    // give equal pairs.
    return std::pair<std::uint64_t, std::uint64_t>{status.st_dev, status.st_ino};
}

std::string consoleText(const std::string& text) { return text; }

std::string ownProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

void killSelf() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(127);  // not reached
}

struct ChildProcess::Handles {
    pid_t pid = 0;
    int output = -1;
    int errors = -1;
};

namespace {

class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// A pipe whose write end becomes `target` in the child; the read end, or -1.
int redirect(FileActions& actions, int target, std::vector<int>& parentCloses) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    // Both ends close on exec, but the copy that dup2 makes in the child does not, so the started
    // program holds the write end only as `target`.
    posix_spawn_file_actions_adddup2(actions.get(), ends[1], target);
    parentCloses.push_back(ends[1]);
    return ends[0];
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options)
    : handles_(new Handles) {
    FileActions actions;
    std::vector<int> parentCloses;
    if (!options.workingDir.empty()) {
        posix_spawn_file_actions_addchdir_np(actions.get(), options.workingDir.c_str());
    }
    if (options.captureOutput) {
        handles_->output = redirect(actions, STDOUT_FILENO, parentCloses);
    }
    if (options.captureErrors) {
        handles_->errors = redirect(actions, STDERR_FILENO, parentCloses);
    }
    std::vector<std::string> extra;
    for (const auto& [name, value] : options.environment) {
        extra.push_back(name + "=" + value);
    }
    const SpawnLists lists(argv, std::move(extra));
    // argv[0] is taken as a path, without a search of PATH. The call returns its error number, so
    // 0 means success.
    const int failed = posix_spawn(&handles_->pid, lists.arguments()[0], actions.get(), nullptr,
                                   lists.arguments(), lists.environment());
    // The parent must give up its write ends: while one stays open, the reads in wait() never meet
    // the end of the stream.
    for (int fd : parentCloses) {
        close(fd);
    }
    if (failed) {
        handles_->pid = 0;
        throw std::runtime_error("cannot start " + argv.at(0));
    }
}

ChildProcess::~ChildProcess() {
    if (handles_->pid != 0 && !done_) {
        kill();
        wait();
    }
    for (int fd : {handles_->output, handles_->errors}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    delete handles_;
}

void ChildProcess::kill() {
    // After wait() the system may give the process number to another process, so a finished child
    // is never signalled.
    if (handles_->pid != 0 && !done_) {
        ::kill(handles_->pid, SIGKILL);
    }
}

int ChildProcess::wait() {
    if (done_) {
        return status_;
    }
    // Both streams are drained together, so that a child filling one pipe cannot stall.
    std::pair<int*, std::string*> streams[] = {{&handles_->output, &output_},
                                               {&handles_->errors, &errors_}};
    // The pipes are read to their end before the process is reaped; the other order would hang on
    // a child blocked on a full pipe. Without captured streams the loop is skipped.
    while (handles_->output >= 0 || handles_->errors >= 0) {
        pollfd ready[2];
        nfds_t count = 0;
        for (auto& [fd, text] : streams) {
            if (*fd >= 0) {
                ready[count++] = {*fd, POLLIN, 0};
            }
        }
        // An interrupted poll leaves revents at the 0 set above, so the loop below skips the
        // entries and the poll is repeated.
        if (poll(ready, count, -1) < 0 && errno != EINTR) {
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (ready[i].revents == 0) {
                continue;
            }
            for (auto& [fd, text] : streams) {
                if (*fd != ready[i].fd) {
                    continue;
                }
                char buffer[4096];
                const ssize_t n = read(*fd, buffer, sizeof buffer);
                if (n > 0) {
                    text->append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    // Setting the descriptor to -1 through the pointer changes Handles itself,
                    // which ends the outer loop and keeps the destructor from closing it twice.
                    close(*fd);
                    *fd = -1;
                }
            }
        }
    }
    int status = 0;
    while (waitpid(handles_->pid, &status, 0) < 0 && errno == EINTR) {
    }
    done_ = true;
    killed_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // A child that exits with 3 gives 3; one ended by SIGKILL gives -1 with killed_ true, and one
    // ended by SIGSEGV gives -1 with killed_ false.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
}

bool waitForFile(const std::string& folder, const std::string& name, int timeoutMs) {
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    const int watcher = inotify_init1(IN_CLOEXEC);
    if (watcher < 0) {
        throw std::runtime_error("cannot watch a folder");
    }
    // The watch starts before the first look at the folder, so a file that appears between the two
    // still wakes the poll.
    inotify_add_watch(watcher, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool found = std::filesystem::exists(file);
    while (!found) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd ready{watcher, POLLIN, 0};
        if (left <= 0 ||
            poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX))) != 1) {
            break;
        }
        char events[4096];
        // The events are read only to empty the queue, or the next poll would return at once.
        // Whether the file is there is decided by name below, so events of other files just lead
        // to another round.
        if (read(watcher, events, sizeof events) <= 0) {
            break;
        }
        found = std::filesystem::exists(file);
    }
    close(watcher);
    return found;
}

}  // namespace zib::testing
