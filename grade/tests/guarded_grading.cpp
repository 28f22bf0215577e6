#include "guarded_grading.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "spawn_lists_posix.hpp"

namespace zib::grade::testing {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int openPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Waits for the end of a process, at most until `deadline`; true when it ended.
bool waitForEnd(pid_t pid, Clock::time_point deadline) {
    const int fd = openPidfd(pid);
    if (fd < 0) {
        return true;  // already gone
    }
    pollfd ended{fd, POLLIN, 0};
    int ready = 0;
    do {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        ready = ::poll(&ended, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    } while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready > 0;
}

std::vector<pid_t> children() {
    std::vector<pid_t> found;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        for (long pid = 0; list >> pid;) {
            found.push_back(static_cast<pid_t>(pid));
        }
    }
    return found;
}

std::string nameOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name + " (" + std::to_string(pid) + ")";
}

}  // namespace

GuardedGrader::GuardedGrader() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

GuardedRun GuardedGrader::run(const std::vector<std::string>& args,
                              const std::function<void(pid_t)>& during,
                              const std::vector<std::string>& environment) {
    GuardedRun result;
    std::vector<std::string> argv = {ZIB_GRADE_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> settings = graderEnvironment();
    settings.push_back("TMPDIR=" + tmp_.path());
    settings.insert(settings.end(), environment.begin(), environment.end());
    const std::string outputFile = output_.file("output.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const zib::testing::SpawnLists lists(argv, settings);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, lists.arguments()[0], &actions, nullptr,
                                     lists.arguments(), lists.environment());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        result.output = "cannot start zib-grade";
        return result;
    }
    if (during) {
        during(pid);
    }
    if (!waitForEnd(pid, Clock::now() + std::chrono::seconds(60))) {
        result.hung = true;
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.maxResidentKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    // What outlived the grader came to the test: each gets ten seconds to end (a sandbox
    // killed with its grader, the keeper of the scratch folder), then it counts as left.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    for (int round = 0; round < 100; ++round) {
        const std::vector<pid_t> left = children();
        if (left.empty()) {
            break;
        }
        for (const pid_t child : left) {
            if (!waitForEnd(child, deadline)) {
                result.leftBehind.push_back(nameOf(child));
                ::kill(child, SIGKILL);
            }
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp_.path())) {
        result.scratchLeft.push_back(entry.path().filename().string());
        fs::remove_all(entry.path());
    }
    std::ostringstream output;
    output << std::ifstream(outputFile).rdbuf();
    result.output = output.str();
    return result;
}

bool GuardedGrader::waitUntilReady() {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    bool ready = false;
    while (!ready && Clock::now() < deadline) {
        // Every folder on the way is watched before it is looked in, so nothing is missed.
        std::vector<fs::path> folders = {tmp_.path()};
        std::error_code ignored;
        for (const fs::directory_entry& scratch : fs::directory_iterator(tmp_.path(), ignored)) {
            folders.push_back(scratch.path());
            folders.push_back(scratch.path() / "saved");
        }
        for (const fs::path& folder : folders) {
            ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
        }
        for (const fs::path& folder : folders) {
            std::ifstream notes(folder / "notes.txt");
            std::string first;
            ready = ready || (std::getline(notes, first) && first == "ready");
        }
        if (!ready) {
            pollfd changed{watch, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            ::poll(&changed, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
    }
    ::close(watch);
    return ready;
}

}  // namespace zib::grade::testing
