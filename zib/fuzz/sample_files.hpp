#pragma once

#include <string>
#include <vector>

// Small real files for the operations that read files (background images, image shapes,
// sounds, cursors), made once per fuzzing process in a folder of its own, and a few names that
// are not what they seem (a folder, an empty file, bytes that are no image).
namespace zib::fuzz {

// Writes the files; they stay for the life of the process (and are made again the next time).
void makeSampleFiles();
// Their full names, and names near them that do not exist.
const std::vector<std::string>& sampleFileNames();

}  // namespace zib::fuzz
