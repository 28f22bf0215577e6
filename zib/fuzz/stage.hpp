#pragma once

#include <memory>
#include <set>
#include <string>

#include "program.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

namespace zib::fuzz {

// The one Tk application of the fuzzing process and what every program finds in it. Programs
// whose pool is a second window share an application, whose main window is a pool of the
// stage's own (withdrawn, with a frame for embedded pools); a program whose pool takes the
// main window gets a fresh application, and so does every program after one that closed the
// main window: the next one starts it cleanly again.
class Stage {
  public:
    static Stage& get();

    // Readies the application for a program whose pool lives at `home`.
    void prepare(PoolHome home);
    // After the program: nothing of it may be left but what the stage itself keeps.
    void finish(const char* program);

    // The widget that embedded pools of the stage's own application use as their root.
    static constexpr const char* host = ".zibfuzzhost";

    // Makes the marker command known in the pool's application (once per application).
    void watch(Pool& pool);
    // The top-level windows that may exist besides the pools' own.
    std::set<std::string> toplevelsOfStage() const;

  private:
    Stage() = default;
    std::unique_ptr<Pool> anchor_;
    std::weak_ptr<tk::App> watched_;
    tk::Command marker_;
    tk::Command backgroundErrors_;
};

}  // namespace zib::fuzz
