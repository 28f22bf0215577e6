#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

extern char** environ;

namespace zib::grade {

namespace {

// A file descriptor closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_;
};

struct Pipe {
    Descriptor read, write;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read.reset(fds[0]);
            write.reset(fds[1]);
        }
    }
};

using Clock = std::chrono::steady_clock;

// Reads what is there; false once the writer has closed its end.
bool drain(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN);
}

// Reads what is left without waiting for more.
void drainRest(int fd, std::string& into) {
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
        }
    }
}

}  // namespace

std::vector<char*> environmentWith(const std::vector<std::string>& settings,
                                   std::vector<std::string>& storage) {
    storage = settings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const std::string_view name = variable.substr(0, variable.find('='));
        bool replaced = false;
        for (const std::string& setting : settings) {
            replaced = replaced || setting.substr(0, setting.find('=')) == name;
        }
        if (!replaced) {
            storage.emplace_back(variable);
        }
    }
    std::vector<char*> list;
    for (std::string& text : storage) {
        list.push_back(text.data());
    }
    list.push_back(nullptr);
    return list;
}

ChildOutcome runChild(const std::vector<std::string>& argv,
                      const std::vector<std::string>& settings, double timeoutSeconds) {
    ChildOutcome outcome;
    Pipe out, err;
    std::vector<std::string> arguments = argv, environment;
    std::vector<char*> argumentList;
    for (std::string& argument : arguments) {
        argumentList.push_back(argument.data());
    }
    argumentList.push_back(nullptr);
    const std::vector<char*> environmentList = environmentWith(settings, environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a time-out stops whatever the program started as well.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int failure = ::posix_spawnp(&pid, argumentList[0], &actions, &attributes,
                                       argumentList.data(), environmentList.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        outcome.startFailure = std::strerror(failure);
        return outcome;
    }
    outcome.started = true;
    out.write.reset();
    err.write.reset();

    // The child's end shows on a descriptor of its own, so one poll waits for output and end.
    Descriptor ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    const Clock::time_point deadline =
        Clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    bool outOpen = true, errOpen = true;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            outcome.timedOut = true;
            break;
        }
        pollfd watched[3] = {{outOpen ? out.read.get() : -1, POLLIN, 0},
                             {errOpen ? err.read.get() : -1, POLLIN, 0},
                             {ended.get(), POLLIN, 0}};
        // Without a descriptor for its end (an old kernel), look for it now and then.
        const int wait = ended.get() >= 0 ? static_cast<int>(left.count()) : 20;
        if (::poll(watched, 3, wait) < 0 && errno != EINTR) {
            outcome.timedOut = true;  // cannot watch it: it is stopped rather than left running
            break;
        }
        if (outOpen && (watched[0].revents & (POLLIN | POLLHUP)) != 0) {
            outOpen = drain(out.read.get(), outcome.standardOutput);
        }
        if (errOpen && (watched[1].revents & (POLLIN | POLLHUP)) != 0) {
            errOpen = drain(err.read.get(), outcome.standardError);
        }
        // Looked at without collecting it, so that its process group stays its own until the
        // stop below.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid) {
            break;
        }
    }
    // Whatever it started and left running goes with it.
    ::kill(-pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (outOpen) {
        drainRest(out.read.get(), outcome.standardOutput);
    }
    if (errOpen) {
        drainRest(err.read.get(), outcome.standardError);
    }
    if (!outcome.timedOut) {
        if (WIFEXITED(status)) {
            outcome.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            outcome.signal = WTERMSIG(status);
        }
    }
    return outcome;
}

}  // namespace zib::grade
