#pragma once

#include <sys/types.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Programs started under Wine by the tests of the Windows build, in Wine's prefix of that
// build (ZIB_WINE_PREFIX), as a player or a shell would start them.
namespace zib::testing {

struct Ended {
    int status = -1;  // the exit status, or -1 when the program did not end normally
    std::string output, errors;
};

// Where a started program's standard streams go.
enum class Streams {
    // Output and errors into files in memory, input from /dev/null: a redirection.
    Redirected,
    // All three on a terminal of the test's, which Wine turns into the program's console.
    Terminal,
};

void PrintTo(Streams streams, std::ostream* out);

// A program started in `folder` with the test's environment, minus anything that would show
// Tcl where its libraries are, plus Wine's settings of the Windows build. Redirected output
// goes into files in memory: a pipe could fill up while nobody reads it, and one that a helper
// process of Wine's inherits would never end. A program still running at the end is killed.
class Started {
  public:
    Started(const std::vector<std::string>& argv, const std::filesystem::path& folder,
            Streams streams = Streams::Redirected);
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Waits for the end, then reads what the program wrote.
    Ended end();

  private:
    // The terminal's far side, kept here; its name, for the program to open.
    std::string openTerminal();
    // What the terminal received: the console's own output, with its control sequences. Read
    // once the program has ended; its few lines fit the terminal's buffer.
    std::string fromTerminal() const;
    static std::string contents(int file);

    int output_, errors_;
    int terminal_ = -1;
    pid_t pid_ = 0;
};

// Wine's first start in a fresh prefix sets the prefix up and leaves helper processes running; a
// persistent server started first keeps that out of the programs' runs.
void startWine();

// Starts the program and waits for its end.
Ended run(const std::vector<std::string>& argv, const std::filesystem::path& folder);

}  // namespace zib::testing
