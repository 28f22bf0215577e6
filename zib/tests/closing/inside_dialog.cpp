// A learner's program that asks something in the middle of its drawing: with the argument
// "read" a text input, otherwise a message box. The window can be closed behind the dialog.
#include <string>

#include "zib/zib.hpp"

int main(int argc, char** argv) {
    zib::Pool pool({.title = "Asking"});
    zib::Zib pen(pool);
    pen.move(50);
    if (argc > 1 && std::string(argv[1]) == "read") {
        pen.read("What is your name?");
    } else {
        pen.message("Info", "Close the window behind this box.");
    }
    pen.move(50);
    pool.ready();
}
