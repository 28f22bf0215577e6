#include "exercise.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace zib::grade {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Where a value sits in the file ("cases[1].points"), to name it in a refusal.
class Field {
  public:
    Field(std::string file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
    Field operator[](const std::string& key) const {
        return {file_, path_.empty() ? key : path_ + "." + key};
    }
    Field operator[](std::size_t index) const {
        return {file_, path_ + "[" + std::to_string(index) + "]"};
    }
    [[noreturn]] void refuse(const std::string& what) const {
        throw std::runtime_error(file_ + ": " + (path_.empty() ? "" : path_ + ": ") + what);
    }

  private:
    std::string file_, path_;
};

// A value as it is shown in a refusal: short, on one line.
std::string shown(const json& value) {
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

void onlyKnown(const json& object, const Field& at, const std::set<std::string>& known) {
    if (!object.is_object()) {
        at.refuse("takes an object ({...}), not " + shown(object));
    }
    for (const auto& [key, value] : object.items()) {
        if (known.count(key) == 0) {
            at[key].refuse("is not a field of it (a typing error?)");
        }
    }
}

std::string text(const json& value, const Field& at, bool mayBeEmpty = false) {
    if (!value.is_string()) {
        at.refuse("takes a text in quotes, not " + shown(value));
    }
    const std::string& content = value.get_ref<const std::string&>();
    if (!mayBeEmpty && content.empty()) {
        at.refuse("must not be empty");
    }
    if (content.find('\0') != std::string::npos) {
        at.refuse("must not hold a NUL character");
    }
    return content;
}

std::vector<std::string> texts(const json& value, const Field& at, bool mayBeEmpty = false) {
    if (!value.is_array()) {
        at.refuse("takes a list of texts ([\"...\", ...]), not " + shown(value));
    }
    std::vector<std::string> result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        result.push_back(text(value[i], at[i], mayBeEmpty));
    }
    return result;
}

std::string numberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A number from `low` to `high`, both included (or `low` excluded when `lowExcluded`).
double number(const json& value, const Field& at, double low, double high,
              bool lowExcluded = false) {
    const std::string range = (lowExcluded ? "more than " + numberText(low) + " and at most "
                                           : "from " + numberText(low) + " to ") +
                              numberText(high);
    if (!value.is_number()) {
        at.refuse("takes a number " + range + ", not " + shown(value));
    }
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < low || number > high || (lowExcluded && number == low)) {
        at.refuse("takes a number " + range + ", not " + shown(value));
    }
    return number;
}

bool boolean(const json& value, const Field& at) {
    if (!value.is_boolean()) {
        at.refuse("takes true or false, not " + shown(value));
    }
    return value.get<bool>();
}

// A file the exercise names, relative to the exercise's own folder.
std::string existingFile(const json& value, const Field& at, const fs::path& folder) {
    const fs::path path = fs::absolute(folder / text(value, at)).lexically_normal();
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        at.refuse("names " + path.string() + ", which is not a file");
    }
    return path.string();
}

// Names of cases become names of files: kept to letters, digits, '-' and '_'.
std::string caseName(const json& value, const Field& at) {
    const std::string name = text(value, at);
    if (name.size() > 40) {
        at.refuse("takes a name of at most 40 characters");
    }
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
            at.refuse("takes a name of letters, digits, '-' and '_', not " + shown(value));
        }
    }
    return name;
}

std::vector<std::string> keyNames(const json& value, const Field& at) {
    std::stringstream words(text(value, at, true));
    std::vector<std::string> keys;
    for (std::string key; words >> key;) {
        for (const char c : key) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
                at.refuse("takes Tk key names (\"Up Left space a\"), not \"" + key + "\"");
            }
        }
        keys.push_back(key);
    }
    return keys;
}

constexpr double farthest = 100000;  // pool coordinates of a click, either way

std::vector<ExerciseCase::Click> clicks(const json& value, const Field& at) {
    if (!value.is_array()) {
        at.refuse("takes a list of clicks ([[X, Y], [X, Y, BUTTON], ...]), not " + shown(value));
    }
    std::vector<ExerciseCase::Click> result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const json& click = value[i];
        if (!click.is_array() || click.size() < 2 || click.size() > 3) {
            at[i].refuse("takes [X, Y] or [X, Y, BUTTON], not " + shown(click));
        }
        ExerciseCase::Click made;
        made.x = number(click[0], at[i][0], -farthest, farthest);
        made.y = number(click[1], at[i][1], -farthest, farthest);
        if (click.size() == 3) {
            const double button = number(click[2], at[i][2], 1, 5);
            if (button != std::floor(button)) {
                at[i][2].refuse("takes a mouse button from 1 to 5, not " + shown(click[2]));
            }
            made.button = static_cast<int>(button);
        }
        result.push_back(made);
    }
    return result;
}

ExerciseCase readCase(const json& value, const Field& at) {
    onlyKnown(value, at,
              {"name", "keys", "clicks", "answers", "arguments", "tolerance", "ignore_colour",
               "with_agents", "points"});
    if (!value.contains("name")) {
        at.refuse("needs a \"name\"");
    }
    ExerciseCase made;
    made.name = caseName(value["name"], at["name"]);
    if (value.contains("keys")) {
        made.keys = keyNames(value["keys"], at["keys"]);
    }
    if (value.contains("clicks")) {
        made.clicks = clicks(value["clicks"], at["clicks"]);
    }
    if (value.contains("answers")) {
        made.answers = texts(value["answers"], at["answers"], true);
    }
    if (value.contains("arguments")) {
        made.arguments = texts(value["arguments"], at["arguments"], true);
    }
    if (value.contains("tolerance")) {
        made.tolerance = number(value["tolerance"], at["tolerance"], 0, 1000);
    }
    if (value.contains("ignore_colour")) {
        made.ignoreColour = boolean(value["ignore_colour"], at["ignore_colour"]);
    }
    if (value.contains("with_agents")) {
        made.withAgents = boolean(value["with_agents"], at["with_agents"]);
    }
    if (value.contains("points")) {
        made.points = number(value["points"], at["points"], 0, 1000);
    }
    return made;
}

void readBuild(const json& value, const Field& at, Exercise::Build& build) {
    onlyKnown(value, at, {"command", "compiler", "flags", "time_limit"});
    if (value.contains("command")) {
        if (value.contains("compiler") || value.contains("flags")) {
            at["command"].refuse("replaces \"compiler\" and \"flags\": give one or the other");
        }
        build.command = texts(value["command"], at["command"]);
        for (const char* word : {"{sources}", "{program}"}) {
            if (std::count(build.command.begin(), build.command.end(), word) != 1) {
                at["command"].refuse(std::string("must hold the word \"") + word + "\" once");
            }
        }
        if (build.command.front() == "{sources}" || build.command.front() == "{program}") {
            at["command"].refuse("starts with the program that builds, not a placeholder");
        }
    }
    if (value.contains("compiler")) {
        build.compiler = text(value["compiler"], at["compiler"]);
    }
    if (value.contains("flags")) {
        build.flags = texts(value["flags"], at["flags"]);
    }
    if (value.contains("time_limit")) {
        build.timeLimit = number(value["time_limit"], at["time_limit"], 0, 3600, true);
    }
}

void readReference(const json& value, const Field& at, const fs::path& folder, Exercise& exercise) {
    onlyKnown(value, at, {"source", "program", "drawing"});
    if (value.size() != 1) {
        at.refuse("takes one of \"source\", \"program\" or \"drawing\"");
    }
    if (value.contains("source")) {
        exercise.referenceSource = existingFile(value["source"], at["source"], folder);
    } else if (value.contains("program")) {
        exercise.referenceProgram = existingFile(value["program"], at["program"], folder);
        if (::access(exercise.referenceProgram.c_str(), X_OK) != 0) {
            at["program"].refuse("names " + exercise.referenceProgram + ", which cannot be run");
        }
    } else {
        const json& drawing = value["drawing"];
        const Field drawingAt = at["drawing"];
        if (drawing.is_string()) {
            const std::string file = existingFile(drawing, drawingAt, folder);
            for (ExerciseCase& exerciseCase : exercise.cases) {
                exerciseCase.referenceDrawing = file;
            }
            return;
        }
        if (!drawing.is_object()) {
            drawingAt.refuse("takes a drawing's file, or an object of one per case, not " +
                             shown(drawing));
        }
        for (ExerciseCase& exerciseCase : exercise.cases) {
            if (!drawing.contains(exerciseCase.name)) {
                drawingAt.refuse("names no drawing for the case \"" + exerciseCase.name + "\"");
            }
            exerciseCase.referenceDrawing =
                existingFile(drawing[exerciseCase.name], drawingAt[exerciseCase.name], folder);
        }
        for (const auto& [name, file] : drawing.items()) {
            bool known = false;
            for (const ExerciseCase& exerciseCase : exercise.cases) {
                known = known || exerciseCase.name == name;
            }
            if (!known) {
                drawingAt[name].refuse("is not the name of a case");
            }
        }
    }
}

}  // namespace

double Exercise::points() const {
    double total = 0;
    for (const ExerciseCase& exerciseCase : cases) {
        total += exerciseCase.points;
    }
    return total;
}

Exercise readExercise(const std::string& file) {
    const Field top(file, "");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        top.refuse("cannot be read");
    }
    json value;
    try {
        value = json::parse(in);
    } catch (const json::parse_error& error) {
        top.refuse(std::string("is not JSON: ") + error.what());
    }
    onlyKnown(value, top, {"format", "title", "reference", "cases", "time_limit", "build"});
    if (value.contains("format") && number(value["format"], top["format"], 1, 1) != 1) {
        top["format"].refuse("takes 1");
    }
    Exercise exercise;
    exercise.file = fs::absolute(file).lexically_normal().string();
    const fs::path folder = fs::path(exercise.file).parent_path();
    exercise.title = value.contains("title") ? text(value["title"], top["title"])
                                             : fs::path(file).stem().string();
    if (!value.contains("cases") || !value["cases"].is_array() || value["cases"].empty()) {
        top["cases"].refuse("takes a list of one or more cases ([{\"name\": ...}, ...])");
    }
    if (value["cases"].size() > 100) {
        top["cases"].refuse("takes at most 100 cases");
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < value["cases"].size(); ++i) {
        exercise.cases.push_back(readCase(value["cases"][i], top["cases"][i]));
        if (!names.insert(exercise.cases.back().name).second) {
            top["cases"][i]["name"].refuse("\"" + exercise.cases.back().name +
                                           "\" names another case already");
        }
    }
    if (!value.contains("reference")) {
        top.refuse(
            "needs a \"reference\": {\"source\": ...}, {\"program\": ...} or "
            "{\"drawing\": ...}");
    }
    readReference(value["reference"], top["reference"], folder, exercise);
    if (value.contains("time_limit")) {
        exercise.timeLimit = number(value["time_limit"], top["time_limit"], 0, 600, true);
    }
    if (value.contains("build")) {
        readBuild(value["build"], top["build"], exercise.build);
    }
    return exercise;
}

}  // namespace zib::grade
