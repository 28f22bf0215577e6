// zib-grade: checks the drawings of programs written with the zib module, for teachers.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "compare_command.hpp"
#include "run_command.hpp"
#include "usage_error.hpp"

namespace {

constexpr const char* usage =
    "usage: zib-grade run [--keys \"KEY ...\"] [--click X,Y[,BUTTON]]... [--answer TEXT]...\n"
    "                     [--timeout SECONDS] [--private-display] [--normal-pace]\n"
    "                     [--no-sandbox]\n"
    "                     --save DRAWING.json -- PROGRAM [ARGUMENTS]\n"
    "       zib-grade compare REFERENCE.json DRAWING.json [--tolerance PX] [--ignore-colour]\n"
    "                     [--with-agents] [--json] [--picture FILE.svg]\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << usage;
        return args.empty() ? 2 : 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        if (args[0] == "run") {
            return zib::grade::runCommand(rest);
        }
        if (args[0] == "compare") {
            return zib::grade::compareCommand(rest);
        }
        throw zib::grade::UsageError("unknown command \"" + args[0] + "\"");
    } catch (const zib::grade::UsageError& error) {
        std::cerr << "zib-grade: " << error.what() << "\n" << usage;
    } catch (const std::exception& error) {
        std::cerr << "zib-grade: " << error.what() << "\n";
    }
    return 2;
}
