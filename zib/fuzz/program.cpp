#include "program.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <limits>

#include "dictionary.hpp"
#include "op_kind.hpp"

namespace zib::fuzz {

namespace {

constexpr std::size_t maxOps = 32;
constexpr std::size_t maxBodyOps = 3;
constexpr int maxBodyDepth = 2;
constexpr std::size_t maxRawText = 40;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Numbers that sit on a boundary of something: of a step count, of an int, of a speed, of a
// colour level, of what is a number at all.
constexpr double specialNumbers[] = {0,
                                     -0.0,
                                     1,
                                     -1,
                                     0.5,
                                     0.99,
                                     2,
                                     3,
                                     8,
                                     10,
                                     10.01,
                                     45,
                                     90,
                                     180,
                                     270,
                                     360,
                                     -360,
                                     255,
                                     256,
                                     -255,
                                     0.1,
                                     0.09,
                                     1e-300,
                                     5e-324,
                                     1e6,
                                     1e9,
                                     2147483647.0,
                                     2147483648.0,
                                     -2147483649.0,
                                     6442450941.0,
                                     6442450944.0,
                                     1e18,
                                     9.3e18,
                                     1e300,
                                     -1e300,
                                     std::numeric_limits<double>::max(),
                                     -std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::min(),
                                     inf,
                                     -inf,
                                     nan,
                                     -nan};

constexpr int specialSizes[] = {0, 1, -1, 2, 50, 300, 640, 4000, -400, 2147483647, -2147483647};

double number(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return in.PickValueInArray(specialNumbers);
        case 1:
            return in.ConsumeIntegralInRange(-400, 400);
        case 2:
            return in.ConsumeIntegralInRange(-4000, 4000) / 8.0;
        default:
            return in.ConsumeFloatingPoint<double>();
    }
}

std::string text(FuzzedDataProvider& in) {
    const std::vector<std::string>& dictionary = dictionaryTexts();
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return in.ConsumeRandomLengthString(maxRawText);
        case 1:
            return dictionary[in.ConsumeIntegralInRange<std::size_t>(0, dictionary.size() - 1)] +
                   in.ConsumeRandomLengthString(maxRawText);
        default:
            return dictionary[in.ConsumeIntegralInRange<std::size_t>(0, dictionary.size() - 1)];
    }
}

std::optional<std::string> maybeText(FuzzedDataProvider& in) {
    if (!in.ConsumeBool()) {
        return std::nullopt;
    }
    return text(in);
}

std::optional<int> maybeSize(FuzzedDataProvider& in) {
    if (!in.ConsumeBool()) {
        return std::nullopt;
    }
    return in.PickValueInArray(specialSizes);
}

bool hasBody(std::uint8_t kind) {
    return kind == static_cast<std::uint8_t>(OpKind::PoolListen) ||
           kind == static_cast<std::uint8_t>(OpKind::AgentButton);
}

Op op(FuzzedDataProvider& in, int depth) {
    Op made;
    made.kind =
        in.ConsumeIntegralInRange<std::uint8_t>(0, static_cast<std::uint8_t>(OpKind::Count) - 1);
    made.who = in.ConsumeIntegral<std::uint8_t>();
    made.flags = in.ConsumeIntegral<std::uint8_t>();
    for (double& value : made.num) {
        value = number(in);
    }
    for (std::string& value : made.text) {
        value = text(in);
    }
    if (hasBody(made.kind) && depth < maxBodyDepth) {
        const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, maxBodyOps);
        for (std::size_t i = 0; i < count && in.remaining_bytes() > 0; ++i) {
            made.body.push_back(op(in, depth + 1));
        }
    }
    return made;
}

PoolRecipe recipe(FuzzedDataProvider& in) {
    PoolRecipe pool;
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            pool.home = PoolHome::MainWindow;
            break;
        case 1:
            pool.home = PoolHome::Embedded;
            pool.root = in.ConsumeBool() ? ".zibfuzzhost" : text(in);
            break;
        default:
            pool.home = PoolHome::Toplevel;
    }
    pool.width = maybeSize(in);
    pool.height = maybeSize(in);
    pool.title = maybeText(in);
    pool.bgcolor = maybeText(in);
    pool.bgimage = maybeText(in);
    pool.pos = maybeText(in);
    pool.resizable = in.ConsumeBool();
    return pool;
}

}  // namespace

Program decodeProgram(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Program program;
    program.pool = recipe(in);
    while (in.remaining_bytes() > 0 && program.ops.size() < maxOps) {
        program.ops.push_back(op(in, 0));
    }
    return program;
}

}  // namespace zib::fuzz
