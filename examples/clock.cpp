// A clock: twelve stamps mark the hours, a hand shows the seconds, and a text the time. A
// timer fires once; scheduling it again from its own handler makes it tick every second.
#include <ctime>
#include <iomanip>
#include <sstream>

#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 360, .height = 400, .title = "Clock"});

    zib::Zib marker(pool);
    marker.setshape("hourmark", {{-8, -3}, {8, -3}, {8, 3}, {-8, 3}});  // a bar, along the heading
    marker.setbodycolor("steelblue");
    marker.setspeed("max");
    for (int hour = 0; hour < 12; ++hour) {
        marker.jumpto(0, 0);
        marker.setangle(90 - 30 * hour);  // 90 is north; hours run clockwise
        marker.jump(140);
        marker.stamp();  // leaves a copy of the agent's shape behind
    }
    marker.setvisible(false);

    zib::Zib hand(pool);
    hand.setshape("arrow");
    hand.setcolor("red");
    hand.setspeed("max");

    zib::Zib writer(pool, false);  // invisible: it only writes
    writer.jumpto(0, -180);

    zib::PoolHandler tick = [&](const zib::PoolEvent&) {
        const std::time_t now = std::time(nullptr);
        const std::tm local = *std::localtime(&now);
        hand.clear();  // the previous hand line
        hand.jumpto(0, 0);
        hand.setangle(90 - 6 * local.tm_sec);
        hand.move(120);
        std::ostringstream text;
        text << std::put_time(&local, "%H:%M:%S");
        writer.clear();  // the previous time text
        writer.write(text.str());
        pool.listen("<Timer-1000>", tick);  // once more in a second
    };
    pool.listen("<Timer>", tick);  // the first tick: as soon as the event loop runs
    pool.ready();
    return 0;
}
