#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Files that a learner's program could have touched (its saved drawing, picture and notes, a
// drawing handed in): opened without following a link, taken only when they are regular files,
// and read only up to a limit, so that a FIFO, a device or a link to one neither blocks the
// grader nor floods it. And files the grader writes for the teacher: whole or not at all, through
// a fresh file of their own.
namespace zib::grade {

// Why a file could not be taken: a sentence part such as "it is a link", "it is no regular
// file", "it is larger than 1048576 bytes" or the system's reason ("No such file or directory").
struct UntrustedRead {
    std::optional<std::string> content;  // the whole file when it could be read
    std::string failure;                 // otherwise why not
    bool missing = false;                // it does not exist (failure says so as well)
};

// Reads the regular file at `path` whole, at most `limit` bytes of it. The last part of the path
// is never followed when it is a link; a FIFO or device there is refused without waiting.
UntrustedRead readUntrustedFile(const std::string& path, std::size_t limit);

// Puts `content` in place at `path` in one step: written to a new file of a name of its own
// beside it (created, never opened when something is already there) and renamed over it, so that
// a link, FIFO or anything else left at `path` or at a foreseeable temporary name is replaced,
// never written through. Gives the system's reason when it fails (and leaves nothing behind).
std::optional<std::string> writeFileWhole(const std::string& path, std::string_view content);

}  // namespace zib::grade
