#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A fuzz input read as a short program: how the pool is made, then the operations on it. Every
// operation carries the same fields, whatever its kind reads of them, so that one decoder
// serves all kinds and a mutation of one field never shifts the meaning of the rest.
namespace zib::fuzz {

// Where the program's pool lives.
enum class PoolHome {
    MainWindow,  // the application's first window: closing it ends the application
    Toplevel,    // a second window of an application that lives on between programs
    Embedded,    // a canvas inside a widget the program names (`root`)
};

struct PoolRecipe {
    PoolHome home = PoolHome::Toplevel;
    std::optional<std::string> root;
    std::optional<int> width, height;
    std::optional<std::string> title;
    std::optional<std::string> bgcolor;
    std::optional<std::string> bgimage;
    std::optional<std::string> pos;
    bool resizable = true;
};

struct Op {
    std::uint8_t kind = 0;
    std::uint8_t who = 0;    // which agent, or which entry of a table
    std::uint8_t flags = 0;  // switches of the operation, one bit each
    std::array<double, 3> num{};
    std::array<std::string, 2> text{};
    std::vector<Op> body;  // what a handler or a push button runs
};

struct Program {
    PoolRecipe pool;
    std::vector<Op> ops;
};

// Never fails: every byte string is some program (an empty one makes a pool and stops).
Program decodeProgram(const std::uint8_t* data, std::size_t size);

}  // namespace zib::fuzz
