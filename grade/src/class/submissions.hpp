#pragma once

#include <string>
#include <vector>

// The pupils' submissions in a class folder: a folder per pupil with its files, or one source
// file per pupil. Everything a pupil handed in is read without following links and copied
// into the grader's own folder before anything is built from it.
namespace zib::grade {

struct Submission {
    std::string name;                   // the pupil as the reports show it (valid UTF-8)
    std::string slug;                   // the same for file names: letters, digits, '-' and '_'
    std::vector<std::string> sources;   // the copies to compile, absolute paths
    std::string folder;                 // where the copies are, absolute
    std::vector<std::string> problems;  // what keeps it from being built, when anything does
};

// Finds the submissions in `classFolder` (hidden entries and files that are no C++ sources
// left out), in the order of their names, and copies each into `copiesFolder`/SLUG.
// std::runtime_error when the class folder cannot be read.
std::vector<Submission> gatherSubmissions(const std::string& classFolder,
                                          const std::string& copiesFolder);

// Whether the name ends as a C++ source file's does (.cpp, .cc, .cxx).
bool isSourceName(const std::string& name);

}  // namespace zib::grade
