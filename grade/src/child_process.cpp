#include "child_process.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string_view>

#include "interruption.hpp"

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
            // Above the descriptors a child is given, so that none of them is this one.
            write.reset(::fcntl(fds[1], F_DUPFD_CLOEXEC, 10));
            ::close(fds[1]);
        }
    }
};

using Clock = std::chrono::steady_clock;

constexpr std::size_t infoBytes = 4096;

// Somewhere to put what is read: a bounded output, or the short information text.
struct Sink {
    KeptOutput* output = nullptr;
    std::string* text = nullptr;
    void add(const char* bytes, std::size_t size) {
        if (output != nullptr) {
            output->append(std::string_view(bytes, size));
        } else if (text->size() < infoBytes) {
            text->append(bytes, std::min(size, infoBytes - text->size()));
        }
    }
};

char buffer[65536];

// Reads what is there; false once the writer has closed its end.
bool drain(int fd, Sink sink) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        sink.add(buffer, static_cast<std::size_t>(got));
        return true;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN);
}

// Reads what is left without waiting for more.
void drainRest(int fd, Sink sink) {
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            sink.add(buffer, static_cast<std::size_t>(got));
        }
    }
}

void waitFor(pid_t pid, int* status) {
    while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

// The grader's children, as the kernel lists them for each of its threads.
std::vector<pid_t> children() {
    std::vector<pid_t> found;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return found;
    }
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.') {
            continue;
        }
        std::ifstream list(std::string("/proc/self/task/") + task->d_name + "/children");
        for (long pid = 0; list >> pid;) {
            found.push_back(static_cast<pid_t>(pid));
        }
    }
    ::closedir(tasks);
    return found;
}

// What the program left (a background job, a child of its own session, the sandbox's init):
// killed and waited for, round after round, as the children of each come to the grader.
void endWhatIsLeft(const std::vector<pid_t>& spared) {
    for (int round = 0; round < 1000; ++round) {
        std::vector<pid_t> left = children();
        std::erase_if(left, [&](pid_t pid) {
            return std::find(spared.begin(), spared.end(), pid) != spared.end();
        });
        if (left.empty()) {
            return;
        }
        for (const pid_t pid : left) {
            ::kill(pid, SIGKILL);
        }
        for (const pid_t pid : left) {
            waitFor(pid, nullptr);
        }
    }
}

}  // namespace

std::vector<char*> environmentWith(const std::vector<std::string>& settings,
                                   std::vector<std::string>& storage) {
    storage.clear();
    for (const std::string& setting : settings) {
        if (setting.back() != '=') {
            storage.push_back(setting);
        }
    }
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

ChildOutcome runChild(const ChildSetup& setup, const std::function<void()>& meanwhile) {
    ChildOutcome outcome;
    // Processes that the program leaves come to the grader, not to the machine's init.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    Pipe out, err, info;
    std::vector<std::string> arguments = setup.argv, environment;
    std::vector<char*> argumentList;
    for (std::string& argument : arguments) {
        argumentList.push_back(argument.data());
    }
    argumentList.push_back(nullptr);
    const std::vector<char*> environmentList = environmentWith(setup.settings, environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
    if (setup.infoFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, info.write.get(), setup.infoFd);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a time-out stops whatever the program started as well, and a
    // Ctrl-C at the terminal reaches the grader alone.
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
    info.write.reset();

    // The child's end shows on a descriptor of its own, so one poll waits for output and end.
    Descriptor ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    const double seconds = std::min(setup.timeoutSeconds, 1e7);  // a limit, not a count
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(seconds));
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            ::kill(-pid, SIGKILL);
            waitFor(pid, nullptr);
            endWhatIsLeft(setup.spared);
            throw;
        }
    }
    bool outOpen = true, errOpen = true, infoOpen = setup.infoFd >= 0;
    const Sink outSink{&outcome.standardOutput, nullptr}, errSink{&outcome.standardError, nullptr},
        infoSink{nullptr, &outcome.info};
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            outcome.timedOut = true;
            break;
        }
        if (interruption::signal() != 0) {
            outcome.interruptedBy = interruption::signal();
            break;
        }
        pollfd watched[5] = {{outOpen ? out.read.get() : -1, POLLIN, 0},
                             {errOpen ? err.read.get() : -1, POLLIN, 0},
                             {infoOpen ? info.read.get() : -1, POLLIN, 0},
                             {ended.get(), POLLIN, 0},
                             {interruption::descriptor(), POLLIN, 0}};
        // Without a descriptor for its end (an old kernel), look for it now and then.
        const int wait =
            ended.get() >= 0 ? static_cast<int>(std::min<long long>(left.count(), 60000)) : 20;
        if (::poll(watched, 5, wait) < 0 && errno != EINTR) {
            outcome.timedOut = true;  // cannot watch it: it is stopped rather than left running
            break;
        }
        if (outOpen && (watched[0].revents & (POLLIN | POLLHUP)) != 0) {
            outOpen = drain(out.read.get(), outSink);
        }
        if (errOpen && (watched[1].revents & (POLLIN | POLLHUP)) != 0) {
            errOpen = drain(err.read.get(), errSink);
        }
        if (infoOpen && (watched[2].revents & (POLLIN | POLLHUP)) != 0) {
            infoOpen = drain(info.read.get(), infoSink);
        }
        // Looked at without collecting it, so that its process group stays its own until the
        // stop below.
        siginfo_t ending{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &ending, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ending.si_pid == pid) {
            break;
        }
    }
    // Whatever it started and left running goes with it.
    ::kill(-pid, SIGKILL);
    int status = 0;
    waitFor(pid, &status);
    endWhatIsLeft(setup.spared);
    if (outOpen) {
        drainRest(out.read.get(), outSink);
    }
    if (errOpen) {
        drainRest(err.read.get(), errSink);
    }
    if (infoOpen) {
        drainRest(info.read.get(), infoSink);
    }
    if (!outcome.timedOut && outcome.interruptedBy == 0) {
        if (WIFEXITED(status)) {
            outcome.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            outcome.signal = WTERMSIG(status);
        }
    }
    return outcome;
}

}  // namespace zib::grade
