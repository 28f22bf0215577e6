#pragma once

#include <concepts>
#include <string>
#include <variant>

namespace zib {

// A number argument that may also arrive as text ("12", "max"), kept as the caller gave it.
// Text converts only when it reads as a number as a whole; otherwise the conversion throws
// std::invalid_argument, the ordinary conversion error, not a ZibError.
class Number {
  public:
    template <std::integral T>
    requires(!std::same_as<T, bool>) Number(T whole) : value_(static_cast<long long>(whole)) {}
    template <std::floating_point T>
    Number(T fraction) : value_(static_cast<double>(fraction)) {}
    Number(const char* text) : value_(std::string(text)) {}
    Number(std::string text) : value_(std::move(text)) {}

    bool isText() const { return std::holds_alternative<std::string>(value_); }
    const std::string& text() const { return std::get<std::string>(value_); }
    double toDouble() const;

    // The form the module's messages show: a whole number as its digits, a fraction with up to
    // 12 significant digits and at least one decimal ("11.0"), a text unchanged.
    std::string str() const;

    bool operator==(const Number&) const = default;

  private:
    std::variant<long long, double, std::string> value_;
};

}  // namespace zib
