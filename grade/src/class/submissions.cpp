#include "submissions.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "report_text.hpp"

namespace zib::grade {

namespace {

namespace fs = std::filesystem;

constexpr off_t largestFile = 1 << 20;  // a pupil's source is never this large
constexpr std::size_t mostFiles = 200;

struct Descriptor {
    int fd;
    explicit Descriptor(int value) : fd(value) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> namesIn(int folder) {
    std::vector<std::string> names;
    const int own = ::dup(folder);
    DIR* listing = own >= 0 ? ::fdopendir(own) : nullptr;
    if (listing == nullptr) {
        if (own >= 0) {
            ::close(own);
        }
        return names;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

// Copies the regular file `name` in `folder` to `target`, never through a link; a problem to
// report when it cannot.
std::string copyFile(int folder, const std::string& name, const std::string& shownName,
                     const fs::path& target) {
    const Descriptor in(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (in.fd < 0 || ::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return shownName + " is not a file that can be read (links are not followed)";
    }
    if (status.st_size > largestFile) {
        return shownName + " is larger than 1 MiB";
    }
    const Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0) {
        throw std::runtime_error("cannot write " + target.string() + ": " + std::strerror(errno));
    }
    char buffer[16384];
    for (ssize_t got; (got = ::read(in.fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return shownName + " cannot be read: " + std::strerror(errno);
        }
        if (::write(out.fd, buffer, static_cast<std::size_t>(got)) != got) {
            throw std::runtime_error("cannot write " + target.string());
        }
    }
    return "";
}

// A name for files: what is a letter, a digit, '-' or '_' of the pupil's name, the rest '_'.
std::string slugFor(const std::string& name, std::set<std::string>& taken) {
    std::string slug;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        slug += plain ? c : '_';
    }
    slug = slug.substr(0, 60);
    if (slug.empty() || slug.front() == '-') {
        slug = "pupil" + slug;
    }
    std::string unique = slug;
    for (int n = 2; unique == "reference" || !taken.insert(unique).second; ++n) {
        unique = slug + "-" + std::to_string(n);
    }
    return unique;
}

}  // namespace

bool isSourceName(const std::string& name) {
    return endsWith(name, ".cpp") || endsWith(name, ".cc") || endsWith(name, ".cxx");
}

std::vector<Submission> gatherSubmissions(const std::string& classFolder,
                                          const std::string& copiesFolder) {
    const Descriptor top(::open(classFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.fd < 0) {
        throw std::runtime_error(
            classFolder + ": cannot be read as a folder of submissions: " + std::strerror(errno));
    }
    std::vector<Submission> found;
    std::set<std::string> slugs, names;
    for (const std::string& entry : namesIn(top.fd)) {
        if (entry.front() == '.') {
            continue;
        }
        struct stat status {};
        if (::fstatat(top.fd, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const bool folder = S_ISDIR(status.st_mode);
        const bool link = S_ISLNK(status.st_mode);
        if (!folder && !isSourceName(entry) && !(link && fs::path(entry).extension().empty())) {
            continue;  // notes, archives, a file list: not a pupil's program
        }
        Submission submission;
        submission.name = validUtf8(folder ? entry : fs::path(entry).stem().string());
        if (!names.insert(submission.name).second) {
            throw std::runtime_error(classFolder + ": two submissions are the pupil \"" +
                                     submission.name + "\": a folder and a file?");
        }
        submission.slug = slugFor(submission.name, slugs);
        submission.folder = (fs::absolute(copiesFolder) / submission.slug).string();
        fs::remove_all(submission.folder);
        fs::create_directories(submission.folder);
        const std::string shownEntry = validUtf8(entry);
        if (link) {
            submission.problems.push_back(shownEntry + " is a link, which is not followed");
        } else if (!folder) {
            const fs::path copy = fs::path(submission.folder) / entry;
            const std::string problem = copyFile(top.fd, entry, shownEntry, copy);
            if (problem.empty()) {
                submission.sources.push_back(copy.string());
            } else {
                submission.problems.push_back(problem);
            }
        } else {
            const Descriptor own(
                ::openat(top.fd, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            const std::vector<std::string> files =
                own.fd >= 0 ? namesIn(own.fd) : std::vector<std::string>{};
            if (own.fd < 0) {
                submission.problems.push_back(shownEntry +
                                              " cannot be read: " + std::strerror(errno));
            } else if (files.size() > mostFiles) {
                submission.problems.push_back(shownEntry + " holds more than " +
                                              std::to_string(mostFiles) + " files");
            }
            for (std::size_t i = 0; i < files.size() && i < mostFiles; ++i) {
                const std::string& file = files[i];
                struct stat fileStatus {};
                if (file.front() == '.' ||
                    ::fstatat(own.fd, file.c_str(), &fileStatus, AT_SYMLINK_NOFOLLOW) != 0 ||
                    S_ISDIR(fileStatus.st_mode)) {
                    continue;
                }
                const fs::path copy = fs::path(submission.folder) / file;
                const std::string problem =
                    copyFile(own.fd, file, shownEntry + "/" + validUtf8(file), copy);
                if (!problem.empty()) {
                    submission.problems.push_back(problem);
                } else if (isSourceName(file)) {
                    submission.sources.push_back(copy.string());
                }
            }
            if (submission.sources.empty() && submission.problems.empty()) {
                submission.problems.push_back(shownEntry +
                                              " holds no source file (.cpp, .cc or .cxx)");
            }
        }
        found.push_back(std::move(submission));
    }
    return found;
}

}  // namespace zib::grade
