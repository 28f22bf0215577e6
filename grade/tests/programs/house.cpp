// The house exercise in many hands: a blue square of side 100 from the origin, a roof on it and
// the word "Home" below. The first argument names the hand: "house" draws it as the reference
// does; the others draw it another way, the same or wrongly, as the grader's tests expect.
#include <functional>
#include <map>
#include <string>

#include "zib/zib.hpp"

namespace {

void roof(zib::Zib& pen) {
    pen.jumpto(0, 100);
    pen.moveto(50, 150);
    pen.moveto(100, 100);
}

void square(zib::Zib& pen) {
    for (int side = 0; side < 4; ++side) {
        pen.move(100);
        pen.turn(90);
    }
}

void label(zib::Zib& pen) {
    pen.jumpto(0, -30);
    pen.write("Home");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string hand = argc > 1 ? argv[1] : "house";
    zib::Pool pool({.width = 400, .height = 400, .title = "House"});
    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.setfill(true);
    pen.setfillcolor("blue");

    const std::map<std::string, std::function<void()>> hands = {
        {"house",
         [&] {
             square(pen);
             roof(pen);
             label(pen);
         }},
        {"order",
         [&] {
             label(pen);
             roof(pen);
             pen.jumpto(0, 0);
             pen.setangle(0);
             square(pen);
         }},
        {"direction",
         [&] {
             pen.setangle(90);  // up first, then clockwise
             for (int side = 0; side < 4; ++side) {
                 pen.move(100);
                 pen.turn(-90);
             }
             pen.jumpto(100, 100);
             pen.moveto(50, 150);
             pen.moveto(0, 100);
             label(pen);
         }},
        {"split",
         [&] {
             for (int side = 0; side < 4; ++side) {
                 pen.move(50);
                 pen.move(50);
                 pen.turn(90);
             }
             roof(pen);
             label(pen);
         }},
        {"moveto",
         [&] {
             pen.moveto(100, 0);
             pen.moveto(100, 100);
             pen.moveto(0, 100);
             pen.moveto(0, 0);
             roof(pen);
             label(pen);
         }},
        {"corner",
         [&] {
             pen.jumpto(100, 100);
             pen.setangle(180);
             square(pen);
             roof(pen);
             label(pen);
         }},
        {"twice",
         [&] {
             square(pen);
             square(pen);
             roof(pen);
             label(pen);
         }},
        {"no-roof-line",
         [&] {
             square(pen);
             pen.jumpto(50, 150);
             pen.moveto(100, 100);
             label(pen);
         }},
        {"shifted",
         [&] {
             pen.jumpto(5, 0);
             pen.setangle(0);
             square(pen);
             roof(pen);
             label(pen);
         }},
        {"red",
         [&] {
             pen.setfillcolor("red");
             square(pen);
             roof(pen);
             label(pen);
         }},
        {"unfilled",
         [&] {
             pen.setfill(false);
             square(pen);
             roof(pen);
             label(pen);
         }},
        {"stray",
         [&] {
             square(pen);
             roof(pen);
             pen.jumpto(150, 0);
             pen.moveto(150, 60);
             label(pen);
         }},
        {"no-text",
         [&] {
             square(pen);
             roof(pen);
         }},
        {"wrapped",
         [&] {
             square(pen);
             roof(pen);
             pen.jumpto(0, -30);
             pen.write("Home, sweet home", 40);
         }},
        {"agent",
         [&] {
             square(pen);
             roof(pen);
             label(pen);
         }},
    };
    hands.at(hand)();
    if (hand != "agent") {
        pen.setvisible(false);  // the agent stays out of the picture, except in that hand
    }
    pool.ready();
    return 0;
}
