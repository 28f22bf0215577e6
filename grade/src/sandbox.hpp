#pragma once

#include <optional>
#include <string>
#include <vector>

// The sandbox a learner's program runs in (bubblewrap, Debian package `bubblewrap`, run without
// privileges in user namespaces). Inside it the program has
// - namespaces of its own for processes, users, IPC, the network (none at all) and the host name;
//   it sees its own processes only and can signal nothing outside, the grader and its X server
//   included; a session of its own, so it cannot type into the grader's terminal;
// - the system read-only: /usr (with /bin, /lib, ... as on the machine) and of /etc only what
//   programs need to start and show text (the loader's cache, fonts, users and groups, the time
//   zone, the alternatives); nothing else of the machine: no home folder, no /tmp, no /run;
// - its own program folder read-only, at its own path;
// - a working folder of its own (also its HOME), empty but for links to the program folder's
//   files, so that images and sounds it loads by a name relative to it are found; writable,
//   as its own /tmp is; both live in memory and go with the sandbox;
// - the folder the module saves into under the grader's plan, writable, at outputFolderInside;
// - the one socket of the grader's private X server, and nothing else of /tmp/.X11-unix;
// - the limits below, for itself and for each process it starts.
// When the program ends, everything it started ends with it (the process namespace goes), and
// the sandbox goes with the grader, however the grader ends.
namespace zib::grade::sandbox {

inline constexpr const char* outputFolderInside = "/zib-grade";
inline constexpr const char* workingFolderInside = "/home/learner";

// The limits, each for every process in the sandbox.
inline constexpr unsigned long long memoryBytes = 2ULL << 30;    // address space
inline constexpr unsigned long long fileBytes = 64ULL << 20;     // the largest file it writes
inline constexpr unsigned long long folderBytes = 256ULL << 20;  // its /tmp, its working folder
inline constexpr int openFiles = 256;
inline constexpr int processes = 64;                // not for root, whom the kernel exempts
inline constexpr std::size_t linkedEntries = 1000;  // of the program folder, in the working one
// Processor time is limited to the run's time limit, plus a second.

struct Setup {
    std::vector<std::string> program;  // the resolved program and its arguments
    std::string displaySocket;         // the X server's socket, as the grader sees it
    std::string outputFolder;          // the folder seen inside at outputFolderInside
    double timeoutSeconds = 30;
};

// The program named on the command line as an absolute path (looked up in PATH when the name
// has no slash), or the system's reason why it cannot be run.
struct Resolved {
    std::string path;
    std::string failure;
};
Resolved resolveProgram(const std::string& name);

// The folder of the (resolved) program that the sandbox shows whole, read-only: none for a
// program of the system's or one directly in / or /tmp, of which the sandbox shows the program
// alone.
std::optional<std::string> programFolder(const std::string& program);

// Why no sandbox can be started on this machine (a one-line reason), or nothing when it can be
// tried.
std::optional<std::string> missingTools();

// The command that runs `setup.program` in the sandbox. bwrap writes a line of JSON to the
// descriptor `infoFd` once the sandbox stands, so that a failure to build it is told apart from
// the program's own end.
std::vector<std::string> command(const Setup& setup, int infoFd);

// bwrap ends with the program's exit status, and with 128 + N when a signal N ended it (as a
// shell tells it): the signal is put back where the status says so.
void unwrapStatus(int& exitStatus, int& signal);

// The environment settings ("NAME=value") that the program gets in the sandbox besides the
// grader's own.
std::vector<std::string> environment();

}  // namespace zib::grade::sandbox
