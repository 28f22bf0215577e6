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
std::string_view wholeText(std::string_view text);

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
    // The value as raw bytes: binary data such as an image file that Tk made in memory.
    std::string bytes() const;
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
class Word {
  public:
    // Short texts given as char pointers are nearly always literals ("coords", "-fill"): they
    // share one cached Tcl value, so Tcl keeps its parsed form between calls.
    Word(const char* text) : obj_(Obj::literal(text)) {}
    Word(std::string_view text) : obj_(Obj::text(text)) {}
    Word(const std::string& text) : obj_(Obj::text(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Word(T value)
        : obj_(Obj::integer(static_cast<long long>(value))) {}
    template <std::floating_point T>
    Word(T value) : obj_(Obj::real(static_cast<double>(value))) {}
    Word(Obj obj) : obj_(std::move(obj)) {}

    const Obj& obj() const { return obj_; }

  private:
    Obj obj_;
};

}  // namespace zib::tk
