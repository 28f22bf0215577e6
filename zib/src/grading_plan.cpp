#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

#include "zib/grading.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

constexpr std::string_view firstLine = "zib-grade 1";

[[noreturn]] void refuse(const std::string& what) {
    throw ZibError("The grading plan cannot be read: " + what);
}

bool isKeySymbol(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (char c : key) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_') {
            return false;
        }
    }
    return true;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// A button's number, whole and within 1 to 5, checked before it becomes an int.
int readButton(std::string_view word) {
    int value = 0;
    const auto [end, failed] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || failed != std::errc() || end != word.data() + word.size() || value < 1 ||
        value > 5) {
        refuse("a click's button is one of 1 to 5");
    }
    return value;
}

double readNumber(std::string_view word) {
    double value = 0;
    const auto [end, failed] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || failed != std::errc() || end != word.data() + word.size() ||
        !std::isfinite(value)) {
        refuse("\"" + std::string(word) + "\" is no number");
    }
    return value;
}

// Numbers written so that they read back as the same double.
std::string exact(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void checkInput(const GradingPlan::Input& input) {
    if (input.kind == GradingPlan::Input::Kind::key) {
        if (!isKeySymbol(input.key)) {
            refuse("\"" + input.key + "\" is no key symbol");
        }
        return;
    }
    if (!std::isfinite(input.x) || !std::isfinite(input.y)) {
        refuse("a click needs a point of finite numbers");
    }
    if (std::abs(input.x) > GradingPlan::Input::farthest ||
        std::abs(input.y) > GradingPlan::Input::farthest) {
        refuse("a click needs a point within 1000000 px of the origin");
    }
    if (input.button < 1 || input.button > 5) {
        refuse("a click's button is one of 1 to 5");
    }
}

constexpr int largestDescriptor = 65535;
constexpr const char* descriptorRange =
    "the window check's descriptor is a whole number from 0 to 65535";

// -1 stands for no window check.
void checkWindowCheck(int descriptor) {
    if (descriptor < -1 || descriptor > largestDescriptor) {
        refuse(descriptorRange);
    }
}

// A descriptor's number, range-checked before it is converted.
int readDescriptor(std::string_view word) {
    int value = -1;
    const auto [end, failed] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || failed != std::errc() || end != word.data() + word.size() || value < 0 ||
        value > largestDescriptor) {
        refuse(descriptorRange);
    }
    return value;
}

void checkFiles(const GradingPlan& plan) {
    if (!endsWith(plan.drawing, ".json")) {
        refuse("the drawing's file name must end in .json");
    }
    if (!plan.picture.empty() && !endsWith(plan.picture, ".png")) {
        refuse("the picture's file name must end in .png");
    }
}

void checkLine(std::string_view name, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos) {
        refuse("the " + std::string(name) + " holds a line end");
    }
}

}  // namespace

std::string GradingPlan::text() const {
    checkFiles(*this);
    checkLine("drawing", drawing);
    checkLine("picture", picture);
    checkLine("report", report);
    std::string out(firstLine);
    out += "\ndrawing " + drawing;
    if (!picture.empty()) {
        out += "\npicture " + picture;
    }
    if (!report.empty()) {
        out += "\nreport " + report;
    }
    out += fast ? "\npace fast" : "\npace normal";
    checkWindowCheck(windowCheck);
    if (windowCheck >= 0) {
        out += "\nwindow-check " + std::to_string(windowCheck);
    }
    for (const Input& input : inputs) {
        checkInput(input);
        if (input.kind == Input::Kind::key) {
            out += "\nkey " + input.key;
        } else {
            out += "\nclick " + exact(input.x) + ' ' + exact(input.y) + ' ' +
                   std::to_string(input.button);
        }
    }
    for (const std::string& answer : answers) {
        checkLine("answer", answer);
        out += "\nanswer " + answer;
    }
    out += '\n';
    return out;
}

GradingPlan GradingPlan::fromText(std::string_view text) {
    GradingPlan plan;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (first) {
            if (line != firstLine) {
                refuse("it does not begin with \"" + std::string(firstLine) + "\"");
            }
            first = false;
            continue;
        }
        const std::size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const std::string value(space == std::string_view::npos ? "" : line.substr(space + 1));
        if (word == "drawing" || word == "picture" || word == "report" || word == "answer") {
            checkLine(word, value);  // a CR, which text() would refuse
        }
        if (word == "drawing") {
            plan.drawing = value;
        } else if (word == "picture") {
            plan.picture = value;
        } else if (word == "report") {
            plan.report = value;
        } else if (word == "pace" && (value == "fast" || value == "normal")) {
            plan.fast = value == "fast";
        } else if (word == "window-check") {
            plan.windowCheck = readDescriptor(value);
        } else if (word == "key") {
            plan.inputs.push_back({Input::Kind::key, value});
        } else if (word == "click") {
            Input click{Input::Kind::click, {}};
            const std::size_t second = value.find(' ');
            const std::size_t third = value.find(' ', second + 1);
            if (second == std::string::npos || third == std::string::npos) {
                refuse("a click needs x, y and a button");
            }
            const std::string_view words(value);
            click.x = readNumber(words.substr(0, second));
            click.y = readNumber(words.substr(second + 1, third - second - 1));
            click.button = readButton(words.substr(third + 1));
            plan.inputs.push_back(click);
        } else if (word == "answer") {
            plan.answers.push_back(value);
        } else if (!line.empty()) {
            refuse("\"" + std::string(line) + "\" is no line of a plan");
        }
        if (!plan.inputs.empty()) {
            checkInput(plan.inputs.back());
        }
    }
    if (first) {
        refuse("it is empty");
    }
    checkFiles(plan);
    return plan;
}

}  // namespace zib
