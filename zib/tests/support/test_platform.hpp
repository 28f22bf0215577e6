#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What tests need of the operating system beside the toolkit: temporary folders, the local
// time, child processes. One source per system implements it (test_platform_posix.cpp,
// test_platform_windows.cpp); nothing here knows of Tk or GoogleTest, so the game's log tests
// use it too.
namespace zib::testing {

// Creates a fresh, empty folder in the system's temporary folder, its name starting with
// `prefix`; its path. Throws std::runtime_error when none can be made.
std::string makeTempDir(const std::string& prefix);

// The local calendar time of `t` broken down, as the system's thread-safe call gives it.
std::optional<std::tm> localTime(std::time_t t);

// Which file a name stands for on its file system (a link itself, not what it points to): two
// names with the same identity are one file, not a copy. Empty when the name cannot be looked at.
std::optional<std::pair<std::uint64_t, std::uint64_t>> fileIdentity(const std::string& path);

// `text` as a console program of this system writes it through the C++ streams: each "\n" a
// CR LF on Windows, unchanged elsewhere.
std::string consoleText(const std::string& text);

// The full path of the running test program, to start it again as a child.
std::string ownProgram();

// Ends the running process at once, as an outside kill would: no destructors, no flushing.
// A ChildProcess that ends so reports killed().
[[noreturn]] void killSelf();

// A program started as a child process, without a command shell.
class ChildProcess {
  public:
    struct Options {
        std::string workingDir{};                                        // "" keeps the test's own
        std::vector<std::pair<std::string, std::string>> environment{};  // added to the test's
        bool captureOutput = false;  // standard output into output()
        bool captureErrors = false;  // standard error into errors()
    };
    // Starts argv[0] with the arguments; throws std::runtime_error when it cannot start.
    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();  // kills a child that still runs and collects it

    // Blocks until the child has ended and its captured streams are closed; its exit status,
    // or -1 when it did not end by itself.
    int wait();
    bool killed() const { return killed_; }
    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }
    void kill();

  private:
    struct Handles;
    Handles* handles_;
    bool done_ = false;
    bool killed_ = false;
    int status_ = -1;
    std::string output_;
    std::string errors_;
};

// Blocks until a file `name` appears in `folder` (created there or moved in), without polling
// where the system can tell; false after `timeoutMs`.
bool waitForFile(const std::string& folder, const std::string& name, int timeoutMs);

}  // namespace zib::testing
