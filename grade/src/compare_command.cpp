/*
 * Compares two saved drawings, writes a picture of the result and reports to standard output. The
 * words are first parsed into one CompareArguments, and a wrong command line throws before any
 * drawing is read. The message lines and the picture are then both derived from the same
 * comparison. The picture is written before the report is printed, so a failed write throws with
 * no report begun.
 */
#include "compare_command.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "checked_number.hpp"
#include "command_line.hpp"
#include "comparison.hpp"
#include "drawing.hpp"
#include "message_lines.hpp"
#include "overlay_picture.hpp"
#include "shown_text.hpp"
#include "untrusted_file.hpp"
#include "usage_error.hpp"

namespace zib::grade {

namespace {

// After parse, picture is never empty: it holds the given path or one derived from pupil.
struct CompareArguments {
    std::string reference, pupil, picture;
    CompareOptions options;
    bool json = false;
};

CompareArguments parse(const std::vector<std::string>& args) {
    CompareArguments parsed;
    std::vector<std::string> files;
    CommandLine line(args);
    while (line.next()) {
        // Refers to the word itself, not to the reading position, so it still names the option
        // after value() has moved on.
        const std::string& arg = line.word();
        if (arg == "--tolerance") {
            const std::string& text = line.value();
            const std::optional<double> tolerance = numberIn(text, 0, 1000);
            // Tests for an absent number, not for zero. The range in the message repeats the
            // limits passed above, so change them together.
            if (!tolerance) {
                throw UsageError("--tolerance takes a number of pixels from 0 to 1000, not \"" +
                                 shortened(shownText(text), 40) + "\"");
            }
            parsed.options.tolerance = *tolerance;
        } else if (arg == "--ignore-colour" || arg == "--ignore-color") {
            parsed.options.ignoreColour = true;
        } else if (arg == "--with-agents") {
            parsed.options.withAgents = true;
        } else if (arg == "--json") {
            parsed.json = true;
        } else if (arg == "--picture") {
            // Takes the next word whatever it is: "--picture --json" names a picture "--json" and
            // does not ask for JSON.
            parsed.picture = line.value();
        } else if (line.isOption()) {
            // Must follow the known options, which isOption() accepts too. A word with a single
            // dash counts as a file.
            line.refuseOption();
        } else {
            files.push_back(arg);
        }
    }
    // Counted after the loop, so options may stand before, between or after the two files.
    if (files.size() != 2) {
        throw UsageError("compare takes two drawings: the reference and the one to check");
    }
    parsed.reference = files[0];
    parsed.pupil = files[1];
    if (parsed.picture.empty()) {
        const std::string& pupil = parsed.pupil;
        // "work/a.json" gives "work/a-compared.svg", and "work/a" gives the same. A bare ".json"
        // is not longer than the ending and keeps it.
        const bool json = pupil.size() > 5 && pupil.substr(pupil.size() - 5) == ".json";
        parsed.picture = (json ? pupil.substr(0, pupil.size() - 5) : pupil) + "-compared.svg";
    }
    return parsed;
}

}  // namespace

int compareCommand(const std::vector<std::string>& args) {
    const CompareArguments parsed = parse(args);
    // The two files are read at the same time; what is wrong with the reference is said first.
    std::future<Drawing> pupilRead = std::async(std::launch::async, readDrawing, parsed.pupil);
    // If this throws, the future's destructor waits for the other read and drops its error;
    // otherwise get() rethrows that error here.
    const Drawing reference = readDrawing(parsed.reference);
    const Drawing pupil = pupilRead.get();
    const Comparison comparison = compare(reference, pupil, parsed.options);
    const MessageLines lines = messageLines(comparison, reference, pupil, parsed.options.tolerance);
    // The picture's folder may be the learner's: never written through what lies there.
    if (const auto failure =
            writeFileWhole(parsed.picture, overlayPicture(reference, pupil, comparison))) {
        throw std::runtime_error("cannot write " + parsed.picture + ": " + *failure);
    }

    if (parsed.json) {
        nlohmann::ordered_json report;
        report["equal"] = comparison.equal();
        // Rounded to three decimals: 0.66667 becomes 667 / 1000 = 0.667.
        report["matched"] = std::round(comparison.matchedShare * 1000) / 1000;
        report["differences"] = nlohmann::ordered_json::array();
        for (const Difference& difference : comparison.differences) {
            report["differences"].push_back(
                {{"what", difference.what}, {"message", difference.message}});
        }
        // What the terminal report says, every difference named or counted.
        report["messages"] = lines.lines;
        report["counted"] = lines.counted;
        report["picture"] = parsed.picture;
        // Texts from the drawings escaped, as JSON does and where a terminal would act on them.
        std::cout << terminalJson(report.dump(2, ' ', false,
                                              nlohmann::ordered_json::error_handler_t::replace))
                  << "\n";
    } else if (comparison.equal()) {
        std::cout << "The drawing is the same as the reference.\n";
    } else {
        std::cout << "The drawing differs from the reference:\n";
        for (const std::string& line : lines.lines) {
            std::cout << "- " << shownText(line) << "\n";
        }
        std::cout << "The picture " << shownText(parsed.picture)
                  << " shows the reference in grey, what is missing or drawn otherwise in blue "
                     "and what is extra in red.\n";
    }
    // Follows equal() in both report formats, not the rounded share.
    return comparison.equal() ? 0 : 1;
}

}  // namespace zib::grade
