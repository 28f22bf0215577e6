#pragma once

#include <optional>
#include <string>
#include <vector>

// A drawing exercise as a teacher writes it down for `zib-grade class`: the reference, the
// cases each pupil's program is run in, and how submissions are built. Read from a JSON file
// whose form the README's "A whole class at once" describes; every field is checked, and a
// wrong one is refused in one line that names it.
namespace zib::grade {

struct ExerciseCase {
    std::string name;
    std::vector<std::string> keys;  // Tk key names, pressed in order
    struct Click {
        double x = 0, y = 0;
        int button = 1;
    };
    std::vector<Click> clicks;
    std::vector<std::string> answers;
    std::vector<std::string> arguments;  // the program's, the reference's as the pupils'
    std::optional<double> tolerance;     // pixels; compare's own default when absent
    bool ignoreColour = false;
    bool withAgents = false;
    double points = 1;
    std::string referenceDrawing;  // a saved drawing standing for the reference in this case
};

struct Exercise {
    std::string file;  // where it was read from, absolute
    std::string title;
    // The reference: exactly one of a source file to build, a built program, or saved
    // drawings (then every case has its referenceDrawing). Paths are absolute.
    std::string referenceSource, referenceProgram;
    std::vector<ExerciseCase> cases;
    double timeLimit = 10;  // seconds for one run of one program in one case
    struct Build {
        // Either the teacher's command, a list of words run without a shell in which the word
        // "{sources}" stands for the submission's source files and "{program}" for the
        // program to make, or (when empty) the compiler with the module's pkg-config flags.
        std::vector<std::string> command;
        std::string compiler = "c++";
        std::vector<std::string> flags;
        double timeLimit = 120;
    } build;

    double points() const;
};

// Reads and checks the exercise; std::runtime_error says in one line, starting with the file's
// name, which field is wrong and how.
Exercise readExercise(const std::string& file);

}  // namespace zib::grade
