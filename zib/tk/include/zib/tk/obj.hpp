#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Tcl's value type stays opaque here: only the bridge's own sources include <tcl.h>.
struct Tcl_Obj;

namespace zib::tk {

// Text leaves the program as C strings (in Tk's widgets, in file names, for the system), where a
// NUL character would silently end it: such text is refused with std::invalid_argument. Gives
// the text back unchanged otherwise.
//
// How the bridge refuses, its one rule: no exception starts while a braced list of words is
// being built. When the construction of one element of a braced list throws inside a
// conditional expression, g++ 12 releases the elements already made a second time (a double
// Tcl_DecrRefCount, so heap corruption), and other shapes of code may meet the same fault. So:
// - A Word never throws. Text that cannot be passed on whole makes a refused word, and the
//   call that gets it refuses with std::invalid_argument before anything reaches Tcl.
// - Whatever else a list needs and can fail (a number read from text, a colour resolved, a
//   font made, a shape's image looked up) is worked out in a statement before the list.
// - An operation that makes several things checks its texts with wholeText() before the first
//   of them, so that a refusal leaves nothing half made.
std::string_view wholeText(std::string_view text);
bool isWholeText(std::string_view text) noexcept;

// Owning handle to one Tcl value: takes a reference on construction, releases it on
// destruction, so no Tcl value leaks or is freed while C++ still reads it.
class Obj {
  public:
    Obj() = default;
    Obj(const Obj& other);
    Obj(Obj&& other) noexcept;
    Obj& operator=(Obj other) noexcept;
    ~Obj();

    // Takes a reference of its own on `raw` (which may be a fresh, unreferenced value).
    static Obj share(Tcl_Obj* raw);

    // Refuses text with a NUL with std::invalid_argument: inside a list of words, a Word
    // made from the text is the form that cannot throw.
    static Obj text(std::string_view text);
    static Obj literal(const char* text);
    static Obj integer(long long value);
    static Obj real(double value);
    static Obj list(const std::vector<Obj>& elements);
    // A list of numbers, such as canvas coordinates, without a C++-side Obj per number.
    static Obj reals(const std::vector<double>& numbers);

    explicit operator bool() const { return raw_ != nullptr; }
    Tcl_Obj* raw() const { return raw_; }

    std::string str() const;
    // The text without a copy; valid while this handle lives and the value is not changed.
    std::string_view view() const;
    // Conversions fail with TkError carrying Tcl's own message ("expected integer but got ...").
    long long toInt() const;
    double toDouble() const;
    bool toBool() const;
    // The whole number, or nothing when the value is none (no error is made for it).
    std::optional<long long> maybeInt() const;
    std::vector<Obj> elements() const;

  private:
    Tcl_Obj* raw_ = nullptr;
};

// One word of a toolkit command. Whatever it holds reaches Tcl as exactly one word: it is
// never parsed as script, so text from users (colours, titles, file names) cannot run code.
// Words are made inside braced lists, so no constructor throws (see the rule above): text
// with a NUL character makes a refused word, which holds no value.
class Word {
  public:
    // Short texts given as char pointers are nearly always literals ("coords", "-fill"): they
    // share one cached Tcl value, so Tcl keeps its parsed form between calls. A C string
    // cannot hold a NUL.
    Word(const char* text) : obj_(Obj::literal(text)) {}
    Word(std::string_view text) : obj_(wholeOrNothing(text)) {}
    Word(const std::string& text) : obj_(wholeOrNothing(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Word(T value)
        : obj_(Obj::integer(static_cast<long long>(value))) {}
    template <std::floating_point T>
    Word(T value) : obj_(Obj::real(static_cast<double>(value))) {}
    Word(Obj obj) : obj_(std::move(obj)) {}

    const Obj& obj() const { return obj_; }
    // The value for Tcl. A refused word fails here with std::invalid_argument: App::call asks
    // every word before it runs anything, long after the list was built.
    Tcl_Obj* checkedRaw() const;

  private:
    static Obj wholeOrNothing(std::string_view text) {
        return isWholeText(text) ? Obj::text(text) : Obj();
    }

    Obj obj_;
};

}  // namespace zib::tk
