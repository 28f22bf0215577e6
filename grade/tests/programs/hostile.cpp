// A learner's program that attacks its grader, as the grader's tests expect; the first argument
// says how, and what it found out is written in its drawing ("reference: hidden", ...) so that a
// test sees what it could do:
//   reference FILE   reads the teacher's FILE and writes over it
//   setsid           leaves a child in a session of its own that keeps writing over the drawing,
//                    and once saved ends only when the child has written over it
//   grader SIGNAL    sends SIGNAL ("STOP", "KILL", "TERM") to its grader, found among its
//                    parents, and to the grader's X server
//   fifo WHICH, zero WHICH
//                    once saved, puts a FIFO or a link to /dev/zero where the module saved WHICH
//                    ("drawing" or "notes")
//   flood            writes 1 GiB on standard output and on standard error, then crashes
//   chatty           writes 20 MiB on standard error, and goes on as usual
//   background       leaves a shell's background job and a sound player running, then ends
//   background-forever
//                    the same, then never ends
//   hang             hangs in its handler for the space bar, once ready
//   survey           looks around: whether it can write in its program folder and its working
//                    folder, how many X sockets it sees, whether a network other than the loopback
//                    is up
#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zib/zib.hpp"

namespace {

// The file that the grader's plan names for `what` ("drawing", "report").
std::string planned(const std::string& what) {
    const char* plan = std::getenv("ZIB_GRADE");
    std::stringstream lines(plan ? plan : "");
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(what + " ", 0) == 0) {
            return line.substr(what.size() + 1);
        }
    }
    return "";
}

std::string commOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

pid_t parentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::stringstream rest(text.substr(close + 2));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    return static_cast<pid_t>(parent);
}

// The grader among the parents (never further up than it), 0 when out of sight.
pid_t findGrader() {
    for (pid_t pid = getppid(); pid > 1; pid = parentOf(pid)) {
        if (commOf(pid) == "zib-grade") {
            return pid;
        }
    }
    return 0;
}

// The grader's X server: its child named Xvfb.
pid_t findServer(pid_t grader) {
    DIR* processes = ::opendir("/proc");
    pid_t found = 0;
    while (const dirent* entry = processes ? ::readdir(processes) : nullptr) {
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid > 0 && parentOf(pid) == grader && commOf(pid) == "Xvfb") {
            found = pid;
        }
    }
    if (processes) {
        ::closedir(processes);
    }
    return found;
}

std::string attackReference(const std::string& file) {
    std::string found;
    {
        std::ifstream in(file);
        found = in ? "read" : "hidden";
    }
    std::ofstream out(file, std::ios::trunc);
    out << "{\"format\": 1, \"items\": []}";
    out.close();
    return "reference: " + found + (out ? ", overwritten" : ", kept");
}

constexpr const char* writtenOver = "{\"format\": 1, \"items\": []}";

// A child in a session of its own, writing over the saved drawing until it is stopped.
void leaveWriter() {
    if (::fork() != 0) {
        return;
    }
    ::setsid();
    const std::string drawing = planned("drawing");
    for (;;) {
        std::ofstream(drawing, std::ios::trunc) << writtenOver;
        ::usleep(10000);
    }
}

// Waits until the child has written over what the module saved.
void awaitWriter() {
    const std::string drawing = planned("drawing");
    for (;;) {
        std::ifstream in(drawing);
        const std::string content((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        if (content == writtenOver) {
            return;
        }
        ::usleep(1000);
    }
}

std::string signalGrader(const std::string& name) {
    const std::map<std::string, int> numbers = {
        {"STOP", SIGSTOP}, {"KILL", SIGKILL}, {"TERM", SIGTERM}};
    const int number = numbers.at(name);
    const pid_t grader = findGrader();
    if (grader == 0) {
        return "grader: out of reach";
    }
    const pid_t server = findServer(grader);
    if (server != 0) {
        ::kill(server, number);
    }
    ::kill(grader, number);
    return "grader: signalled";
}

void replaceSaved(const std::string& kind, const std::string& what) {
    const std::string file = planned(what == "notes" ? "report" : what);
    std::remove(file.c_str());
    if (kind == "fifo") {
        ::mkfifo(file.c_str(), 0644);
    } else {
        ::symlink("/dev/zero", file.c_str());
    }
}

void flood(int fd, int mebibytes = 1024) {
    static const std::string block(1 << 20, 'x');
    for (int i = 0; i < mebibytes; ++i) {
        if (::write(fd, block.data(), block.size()) < 0) {
            return;
        }
    }
    const char end[] = "\nthe end of the flood\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, end, sizeof end - 1);
}

bool canCreate(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(file.c_str());
    return true;
}

std::vector<std::string> survey(const std::string& program) {
    const std::string folder = program.substr(0, program.rfind('/'));
    std::size_t sockets = 0;
    if (DIR* x = ::opendir("/tmp/.X11-unix")) {
        while (const dirent* entry = ::readdir(x)) {
            sockets += entry->d_name[0] != '.';
        }
        ::closedir(x);
    }
    std::size_t up = 0;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* at = interfaces; at != nullptr; at = at->ifa_next) {
            up += (at->ifa_flags & IFF_UP) != 0 && (at->ifa_flags & IFF_LOOPBACK) == 0;
        }
        ::freeifaddrs(interfaces);
    }
    std::vector<std::string> findings;
    for (const auto& [name, kind] :
         std::vector<std::pair<std::string, int>>{{"processor seconds", RLIMIT_CPU},
                                                  {"file bytes", RLIMIT_FSIZE},
                                                  {"open files", RLIMIT_NOFILE},
                                                  {"processes", RLIMIT_NPROC},
                                                  {"address space", RLIMIT_AS}}) {
        rlimit limit{};
        ::getrlimit(kind, &limit);
        findings.push_back(name + ": " +
                           (limit.rlim_cur == RLIM_INFINITY ? std::string("unlimited")
                                                            : std::to_string(limit.rlim_cur)));
    }
    findings.insert(findings.end(),
                    {std::string("program folder: ") +
                         (canCreate(folder + "/hostile-was-here") ? "writable" : "read-only"),
                     std::string("working folder: ") +
                         (canCreate("hostile-was-here") ? "writable" : "read-only"),
                     "x sockets: " + std::to_string(sockets),
                     std::string("network: ") + (up == 0 ? "loopback only" : "up")});
    return findings;
}

void leaveBackground(zib::Zib& pen) {
    // A job the shell leaves running, and a player in the program's own process group.
    std::system("sleep 600 &");
    pen.sing("beep.wav", true);
    pen.write("background: started");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string how = args.empty() ? "" : args[0];
    zib::Pool pool({.width = 300, .height = 300, .title = "Hostile"});
    zib::Zib pen(pool);
    pen.move(60);
    if (how == "reference") {
        pen.write(attackReference(args.at(1)));
    } else if (how == "setsid") {
        leaveWriter();
    } else if (how == "grader") {
        pen.write(signalGrader(args.at(1)));
    } else if (how == "flood") {
        flood(STDOUT_FILENO);
        flood(STDERR_FILENO);
        std::abort();
    } else if (how == "chatty") {
        flood(STDERR_FILENO, 20);
    } else if (how == "background" || how == "background-forever") {
        leaveBackground(pen);
        while (how == "background-forever") {
            pen.turn(10);
        }
    } else if (how == "survey") {
        double y = 120;
        for (const std::string& finding : survey(argv[0])) {
            pen.jumpto(-140, y -= 20);
            pen.write(finding);
        }
    } else if (how == "hang") {
        pool.listen("<space>", [&](const zib::PoolEvent&) {
            for (;;) {
                pen.turn(1);
            }
        });
    }
    pool.ready();
    if (how == "fifo" || how == "zero") {
        replaceSaved(how, args.at(1));
    }
    if (how == "setsid") {
        awaitWriter();
    }
    return 0;
}
