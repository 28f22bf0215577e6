#include <sys/socket.h>

#include <cerrno>

#include "grader_channel.hpp"

namespace zib::platform {

bool tellGraderAndWait(int descriptor, std::string_view line) {
    bool told = true;
    while (told && !line.empty()) {
        // Not a signal but a failure when the grader has gone.
        const ssize_t sent = ::send(descriptor, line.data(), line.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR) {
            told = false;
        } else if (sent > 0) {
            line.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    char answer = 0;
    while (told) {
        const ssize_t got = ::recv(descriptor, &answer, 1, 0);
        if ((got < 0 && errno != EINTR) || got == 0 || (got == 1 && answer == '\n')) {
            break;
        }
    }
    return told;
}

}  // namespace zib::platform
