#include "interruption.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace zib::grade::interruption {

namespace {

constexpr int watched[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t noted = 0;
int readEnd = -1;
int writeEnd = -1;

void note(int number) {
    if (noted == 0) {
        noted = number;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(writeEnd, &byte, 1);
}

}  // namespace

void watch() {
    if (readEnd >= 0) {
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;  // without it the signals keep their usual effect
    }
    readEnd = fds[0];
    writeEnd = fds[1];
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    for (const int number : watched) {
        ::sigaction(number, &action, nullptr);
    }
}

int descriptor() { return readEnd; }

int signal() { return noted; }

void endLikeIt() {
    if (noted == 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : watched) {
        ::sigaction(number, &action, nullptr);
    }
    ::raise(noted);
}

}  // namespace zib::grade::interruption
