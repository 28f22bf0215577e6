#pragma once

#include <concepts>
#include <string>
#include <variant>

namespace zib {

/// A number argument that may also arrive as text ("12", "max"), kept as the caller gave it.
/// Text converts only when it reads as a number as a whole; otherwise the conversion throws
/// std::invalid_argument, the ordinary conversion error, not a ZibError. The agent's setters
/// name themselves and the argument in its message: "setfont(): the size 'bold' is no number".
///
///     turtle.setspeed("max");  turtle.setwidth(3);  turtle.dot("12");
/// @ingroup pool
class Number {
  public:
    /// A whole number, kept whole (messages show it as "11").
    template <std::integral T>
    requires(!std::same_as<T, bool>) Number(T whole) : value_(static_cast<long long>(whole)) {}
    /// A fraction (messages show it as "11.0").
    template <std::floating_point T>
    Number(T fraction) : value_(static_cast<double>(fraction)) {}
    /// A text that should read as a number, or a word such as "max" where one is allowed.
    Number(const char* text) : value_(std::string(text)) {}
    /// The same, from a std::string.
    Number(std::string text) : value_(std::move(text)) {}

    /// Whether the caller gave a text.
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    /// The text as given; only for a Number that isText().
    const std::string& text() const { return std::get<std::string>(value_); }
    /// The value as a number; a text that does not read as a number as a whole throws
    /// std::invalid_argument.
    double toDouble() const;

    /// The form the module's messages show: a whole number as its digits, a fraction with up to
    /// 12 significant digits and at least one decimal ("11.0"), a text unchanged.
    std::string str() const;

    /// Equal when given in the same form with the same value: 1 and 1.0 differ.
    bool operator==(const Number&) const = default;

  private:
    std::variant<long long, double, std::string> value_;
};

}  // namespace zib
