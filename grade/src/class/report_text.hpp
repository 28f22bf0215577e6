#pragma once

#include <string>
#include <string_view>
#include <vector>

// Texts that pupils' programs and files bring into the reports (names, compiler output,
// messages that quote a drawn text), made safe for the form each report has.
namespace zib::grade {

// The text as valid UTF-8: a byte that is no part of a character becomes U+FFFD.
std::string validUtf8(std::string_view text);

// For HTML and XML, in text and in quoted attributes: & < > " ' as references, and control
// characters other than tab and line feed (which XML does not allow) as U+FFFD.
std::string markupEscaped(std::string_view text);

// On one line: line breaks and other control characters become spaces.
std::string oneLine(std::string_view text);

// The first `most` lines of a text that are not blank, the rest said in one line.
std::vector<std::string> firstLines(std::string_view text, std::size_t most);

// A number as reports write it: at most two decimals, no trailing zeros ("2", "1.5", "0.67").
std::string pointsText(double value);

// A share from 0 to 1 as compare gives it: at most three decimals ("1", "0.999", "0.5").
std::string shareText(double share);

// "2 points", "1 point"; and a score out of points: "0 of 2 points".
std::string pointsPhrase(double points);
std::string scorePhrase(double score, double points);

}  // namespace zib::grade
