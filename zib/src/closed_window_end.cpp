#include "closed_window_end.hpp"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "zib/encoding_error.hpp"
#include "zib/tk/report_line.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib::detail {

namespace {

std::terminate_handler handlerBefore = nullptr;

// The one line, and the status the program ends with.
[[noreturn]] void end(const std::string& line, int status) {
    std::cerr << "zib: " << tk::reportLine(line) << std::endl;
    std::exit(status);
}

// Runs where the uncaught exception was thrown: no destructor of the program's own frames has
// run, so std::exit still finds every object the program made. It flushes the standard streams
// and runs the destructors of static objects, as the end of main() would.
[[noreturn]] void endOrPassOn() {
    if (std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const WindowClosedError& closed) {
            end(std::string(closed.what()) + ", so the program ends here.", EXIT_SUCCESS);
        } catch (const ZibError& refusal) {
            end(refusal.what(), EXIT_FAILURE);  // the module's messages say what was wrong
        } catch (const TkError& failure) {
            end(std::string("toolkit error: ") + failure.what(), EXIT_FAILURE);
        } catch (const EncodingError& failure) {
            end(std::string("encoding error: ") + failure.what(), EXIT_FAILURE);
        } catch (...) {
        }
    }
    if (handlerBefore) {
        handlerBefore();
    }
    std::abort();
}

}  // namespace

void endCleanlyOnUncaughtErrors() {
    static const bool installed = [] {
        handlerBefore = std::set_terminate(endOrPassOn);
        return true;
    }();
    (void)installed;
}

}  // namespace zib::detail
