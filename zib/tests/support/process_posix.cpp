#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "process.hpp"
#include "spawn_lists_posix.hpp"

namespace zib::testing {

ProcessResult runProgram(const std::vector<std::string>& argv, const TempDir& dir,
                         const std::vector<std::string>& extraEnvironment) {
    const std::string outputFile = dir.file("output.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const SpawnLists lists(argv, extraEnvironment);

    ProcessResult result;
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, lists.arguments()[0], &actions, nullptr, lists.arguments(),
                                   lists.environment());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        result.output = "cannot start " + argv[0];
        return result;
    }
    result.status = waitForExit(pid);
    std::ostringstream output;
    output << std::ifstream(outputFile).rdbuf();
    result.output = output.str();
    return result;
}

pid_t startProgram(const std::vector<std::string>& argv, const std::string& workdir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
    const SpawnLists lists(argv, {});
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, lists.arguments()[0], &actions, nullptr, lists.arguments(),
                                   lists.environment());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

int waitForExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zib::testing
