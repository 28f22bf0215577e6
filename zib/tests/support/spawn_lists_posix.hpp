#pragma once

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace zib::testing {

// The argument and environment lists that posix_spawn takes: null-ended arrays of pointers
// into texts kept here. The environment is the test's own with `extra` ("NAME=value") in
// front, where a program's getenv finds them first.
class SpawnLists {
  public:
    SpawnLists(const std::vector<std::string>& argv, std::vector<std::string> extra)
        : arguments_(argv), environment_(std::move(extra)) {
        for (char** entry = environ; *entry; ++entry) {
            environment_.emplace_back(*entry);
        }
        argumentPointers_ = pointers(arguments_);
        environmentPointers_ = pointers(environment_);
    }
    char* const* arguments() const { return argumentPointers_.data(); }
    char* const* environment() const { return environmentPointers_.data(); }

  private:
    static std::vector<char*> pointers(std::vector<std::string>& texts) {
        std::vector<char*> result;
        for (std::string& text : texts) {
            result.push_back(text.data());
        }
        result.push_back(nullptr);
        return result;
    }

    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    std::vector<char*> argumentPointers_;
    std::vector<char*> environmentPointers_;
};

}  // namespace zib::testing
