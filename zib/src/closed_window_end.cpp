#include "closed_window_end.hpp"

#include <cstdlib>
#include <exception>
#include <iostream>

#include "zib/tk/tk_error.hpp"

namespace zib::detail {

namespace {

std::terminate_handler handlerBefore = nullptr;

// Runs where the uncaught exception was thrown: no destructor of the program's own frames has
// run, so std::exit still finds every object the program made. It flushes the standard streams
// and runs the destructors of static objects, as the end of main() would.
[[noreturn]] void endOrPassOn() {
    if (std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const WindowClosedError& closed) {
            std::cerr << "zib: " << closed.what() << ", so the program ends here." << std::endl;
            std::exit(EXIT_SUCCESS);
        } catch (...) {
        }
    }
    if (handlerBefore) {
        handlerBefore();
    }
    std::abort();
}

}  // namespace

void endQuietlyOnClosedWindow() {
    static const bool installed = [] {
        handlerBefore = std::set_terminate(endOrPassOn);
        return true;
    }();
    (void)installed;
}

}  // namespace zib::detail
