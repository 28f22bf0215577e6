// Feeds arbitrary bytes to GradingPlan::fromText, the module's reading of the grader's switch.
// Besides crashes and undefined behaviour, it checks that reading and writing agree: a plan it
// reads is one that text() writes, and what text() writes reads back as the same plan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zib/grading.hpp"
#include "zib/zib_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zib::GradingPlan plan;
    try {
        plan = zib::GradingPlan::fromText(bytes);
    } catch (const zib::ZibError&) {
        return 0;
    }
    std::string written;
    try {
        written = plan.text();
    } catch (const zib::ZibError&) {
        std::abort();  // read, yet refused when written
    }
    if (zib::GradingPlan::fromText(written).text() != written) {
        std::abort();
    }
    return 0;
}
