#include <cstdio>

#include "blokwerk/spielstein.hpp"

namespace blokwerk {

const std::array<std::string, 7> Spielstein::typen = {"A", "B", "C", "D", "E", "F", "G"};

const std::map<std::string, std::string> Spielstein::farben = {
    {"A", "red"},  {"B", "green"},  {"C", "cyan"}, {"D", "yellow"},
    {"E", "snow"}, {"F", "violet"}, {"G", "blue"},
};

// Each orientation is the one before it turned a quarter turn to the left about the anchor
// (0, 0). The order of the cells is part of the data: the outline is traced in it, and a
// placement is "the same" only when its cells come in the same order.
const std::map<std::string, Spielstein::Drehungen> Spielstein::strukturen = {
    {"A",
     {{{{{0, 0}, {1, 0}, {0, -1}, {1, -1}}},
       {{{0, 0}, {1, 0}, {0, -1}, {1, -1}}},
       {{{0, 0}, {1, 0}, {0, -1}, {1, -1}}},
       {{{0, 0}, {1, 0}, {0, -1}, {1, -1}}}}}},
    {"B",
     {{{{{0, 0}, {0, 2}, {0, 1}, {0, -1}}},
       {{{0, 0}, {-1, 0}, {1, 0}, {2, 0}}},
       {{{0, 0}, {0, 2}, {0, 1}, {0, -1}}},
       {{{0, 0}, {-1, 0}, {1, 0}, {2, 0}}}}}},
    {"C",
     {{{{{0, 0}, {0, 1}, {1, 0}, {0, -1}}},
       {{{0, 0}, {0, 1}, {-1, 0}, {1, 0}}},
       {{{0, 0}, {0, 1}, {-1, 0}, {0, -1}}},
       {{{0, 0}, {-1, 0}, {1, 0}, {0, -1}}}}}},
    {"D",
     {{{{{0, 0}, {-1, 1}, {0, 1}, {0, -1}}},
       {{{0, 0}, {-1, -1}, {-1, 0}, {1, 0}}},
       {{{0, 0}, {0, 1}, {0, -1}, {1, -1}}},
       {{{0, 0}, {-1, 0}, {1, 0}, {1, 1}}}}}},
    {"E",
     {{{{{0, -1}, {0, 1}, {1, 1}, {0, 0}}},
       {{{-1, 1}, {-1, 0}, {1, 0}, {0, 0}}},
       {{{0, 0}, {0, 1}, {-1, -1}, {0, -1}}},
       {{{0, 0}, {-1, 0}, {1, 0}, {1, -1}}}}}},
    {"F",
     {{{{{0, 0}, {1, 1}, {1, 0}, {0, -1}}},
       {{{0, 0}, {-1, 1}, {0, 1}, {1, 0}}},
       {{{0, 0}, {0, 1}, {-1, 0}, {-1, -1}}},
       {{{0, 0}, {-1, 0}, {0, -1}, {1, -1}}}}}},
    {"G",
     {{{{{0, 0}, {0, 1}, {1, 0}, {1, -1}}},
       {{{0, 0}, {0, 1}, {1, 1}, {-1, 0}}},
       {{{0, 0}, {-1, 1}, {-1, 0}, {0, -1}}},
       {{{0, 0}, {1, 0}, {-1, -1}, {0, -1}}}}}},
};

std::string Spielstein::formname(const std::string& typ, int richtung) {
    return typ + std::to_string(richtung);
}

}  // namespace blokwerk
