#pragma once

#include <filesystem>

namespace blokwerk::detail {

enum class Beiseitelegen {
    gelungen,
    name_belegt,  // `nach` exists; nothing was changed
    misslungen
};

// Gives the file `von` the name `nach`, which must not exist yet: a file already there is never
// replaced. Where the file system has hard links, `von` keeps its name as well, so that the file
// is never without a name until the caller puts another file in its place; elsewhere the file is
// moved. Nothing is copied or read.
Beiseitelegen beiseitelegen(const std::filesystem::path& von, const std::filesystem::path& nach);

}  // namespace blokwerk::detail
