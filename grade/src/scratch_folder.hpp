#pragma once

#include <sys/types.h>

#include <string>

// A folder of the grader's own (in TMPDIR, or /tmp), readable by the grader alone, for what the
// program it runs saves. It goes when the grading ends, also when the grader itself is killed: a
// small keeper process, started with it, waits for the grader's end and removes the folder when
// the grader could not.
namespace zib::grade {

class ScratchFolder {
  public:
    // Throws std::runtime_error when there is no folder to be had.
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The keeper's process, which the grader leaves alone; 0 when it could not be started.
    pid_t keeper() const { return keeper_; }

  private:
    std::string path_;
    pid_t keeper_ = 0;
    int keeperLine_ = -1;  // the write end of a pipe that the keeper reads until the grader goes
};

}  // namespace zib::grade
