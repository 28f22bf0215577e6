/*
 * Prints a pool recipe and single operations to standard error as one line each. Both trace()
 * functions pass texts through shown(), so that control bytes in a program cannot break a line;
 * tracing() only answers whether output is wanted, and neither trace() asks it.
 */
#include "trace.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zib::fuzz {

namespace {

// The text with every byte outside printable ASCII as \xNN, NUL included.
std::string shown(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so that byte 0xe9 prints as \xe9 and not as a sign-extended negative number.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

// An absent value prints as a bare -, a present text in quotes, so the text "-" stays
// distinguishable.
std::string shown(const std::optional<std::string>& text) { return text ? shown(*text) : "-"; }
std::string shown(const std::optional<int>& size) { return size ? std::to_string(*size) : "-"; }

}  // namespace

bool tracing() {
    static const bool on = std::getenv("ZIB_FUZZ_TRACE") != nullptr;
    return on;
}

void trace(const PoolRecipe& pool) {
    static const char* const homes[] = {"main window", "second window", "embedded"};
    std::fprintf(stderr,
                 "pool: %s root=%s width=%s height=%s title=%s bgcolor=%s bgimage=%s pos=%s "
                 "resizable=%d\n",
                 homes[static_cast<int>(pool.home)], shown(pool.root).c_str(),
                 shown(pool.width).c_str(), shown(pool.height).c_str(), shown(pool.title).c_str(),
                 shown(pool.bgcolor).c_str(), shown(pool.bgimage).c_str(), shown(pool.pos).c_str(),
                 pool.resizable ? 1 : 0);
}

void trace(const char* kind, const Op& op, int depth) {
    // The indent is 2 * depth + 2 spaces: 2 at depth 0, 4 inside a handler at depth 1. Seventeen
    // significant digits let a double be read back exactly.
    std::fprintf(stderr, "%*s%s who=%u flags=0x%02x num=(%.17g, %.17g, %.17g) text=(%s, %s)%s\n",
                 2 * depth + 2, "", kind, op.who, op.flags, op.num[0], op.num[1], op.num[2],
                 shown(op.text[0]).c_str(), shown(op.text[1]).c_str(),
                 op.body.empty() ? "" : (" body of " + std::to_string(op.body.size())).c_str());
}

}  // namespace zib::fuzz
