#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "zib/encoding_error.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib::fuzz {

// Ends the process the way libFuzzer records as a crash: the input is saved and replays.
[[noreturn]] void finding(const std::string& what);

// Runs one call of the module. It may succeed or fail with one of the module's documented
// exceptions (ZibError, TkError, std::invalid_argument, EncodingError); anything else that it
// throws is a finding.
template <typename Call>
void documentedOutcome(const char* what, Call&& call) {
    try {
        call();
    } catch (const ZibError&) {
    } catch (const TkError&) {
    } catch (const EncodingError&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& error) {
        finding(std::string(what) + " threw an undocumented " + typeid(error).name() + ": " +
                error.what());
    } catch (...) {
        finding(std::string(what) + " threw something that is no std::exception");
    }
}

}  // namespace zib::fuzz
