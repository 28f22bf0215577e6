#include "input.hpp"

#include <vector>

namespace zib::testing {

namespace {

void generate(Pool& pool, std::initializer_list<tk::Word> eventAndOptions, bool queued) {
    std::vector<tk::Word> words{"event", "generate", pool.path()};
    words.insert(words.end(), eventAndOptions.begin(), eventAndOptions.end());
    if (queued) {
        words.insert(words.end(), {"-when", "tail"});
    }
    pool.app()->call(words);
}

}  // namespace

void focusCanvas(Pool& pool) {
    pool.app()->call({"focus", "-force", pool.path()});
    pool.app()->update();
}

void sendEvent(Pool& pool, std::initializer_list<tk::Word> eventAndOptions) {
    generate(pool, eventAndOptions, true);
    pool.app()->update();
}

void queueEvent(Pool& pool, std::initializer_list<tk::Word> eventAndOptions) {
    generate(pool, eventAndOptions, true);
}

}  // namespace zib::testing
