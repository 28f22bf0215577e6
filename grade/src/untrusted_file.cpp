#include "untrusted_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace zib::grade {

namespace {

class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Eight letters no one can foresee.
std::string randomName() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No random source: the clock and the process still make a name taken only when free.
        const auto seed = static_cast<unsigned long long>(::getpid()) * 1000003ULL ^
                          static_cast<unsigned long long>(::time(nullptr));
        for (std::size_t i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<unsigned char>(seed >> (i * 7));
        }
    }
    std::string name;
    for (unsigned char byte : bytes) {
        name += letters[byte % (sizeof letters - 1)];
    }
    return name;
}

}  // namespace

UntrustedRead readUntrustedFile(const std::string& path, std::size_t limit) {
    UntrustedRead result;
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    OpenFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        result.missing = errno == ENOENT;
        result.failure = errno == ELOOP ? "it is a link" : std::strerror(errno);
        return result;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        result.failure = std::strerror(errno);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.failure = "it is no regular file";
        return result;
    }
    const std::string tooLarge = "it is larger than " + std::to_string(limit) + " bytes";
    if (static_cast<unsigned long long>(status.st_size) > limit) {
        result.failure = tooLarge;
        return result;
    }
    // The file may still grow while it is read: never more than the limit and one byte.
    std::string content;
    char buffer[65536];
    while (content.size() <= limit) {
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - content.size());
        const ssize_t got = ::read(file.get(), buffer, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result.failure = std::strerror(errno);
            return result;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    if (content.size() > limit) {
        result.failure = tooLarge;
        return result;
    }
    result.content = std::move(content);
    return result;
}

std::optional<std::string> writeFileWhole(const std::string& path, std::string_view content) {
    const std::string folder = folderOf(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder + ".zib-grade-" + randomName();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) {
            return std::string(std::strerror(errno));
        }
    }
    // The stream writes what a short write leaves; its close reports a failure of either.
    std::FILE* stream = ::fdopen(fd, "wb");
    if (stream == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return std::string(std::strerror(error));
    }
    const bool written = std::fwrite(content.data(), 1, content.size(), stream) == content.size();
    int error = written ? 0 : errno;
    if (std::fclose(stream) != 0 && error == 0) {
        error = errno;
    }
    if (!written && error == 0) {
        error = EIO;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return std::string(std::strerror(error));
    }
    return std::nullopt;
}

}  // namespace zib::grade
