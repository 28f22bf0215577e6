/*
 * Reads the README text once, front to back: finds the marker line, steps over the opening fence,
 * then collects lines up to the closing one.
 */
#include "readme_blocks.hpp"

#include <sstream>
#include <stdexcept>

namespace zib::testing {

std::vector<std::string> readmeBlock(const std::string& readme, const std::string& name) {
    const std::string marker = "<!-- checked: " + name + " -->";
    std::istringstream text(readme);
    std::string line;
    while (std::getline(text, line) && line != marker) {
    }
    // Fails only when no line matched; a marker ending the text without a newline passes here and
    // throws below.
    if (!text) {
        throw std::runtime_error("README.md has no line " + marker);
    }
    if (!std::getline(text, line) || !line.starts_with("```")) {
        throw std::runtime_error("README.md: no code block right after " + marker);
    }
    std::vector<std::string> lines;
    while (std::getline(text, line)) {
        // An empty block returns an empty vector, not an error.
        if (line.starts_with("```")) {
            return lines;
        }
        lines.push_back(line);
    }
    throw std::runtime_error("README.md: the code block after " + marker + " does not end");
}

}  // namespace zib::testing
