#include "zib/tk/report_line.hpp"

namespace zib::tk {

std::string reportLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line.push_back(c);
        }
    }
    return line;
}

}  // namespace zib::tk
