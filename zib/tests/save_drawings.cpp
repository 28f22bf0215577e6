#include "save_drawings.hpp"

#include "zib/agent.hpp"

namespace zib::testing {

namespace {

PoolOptions plain(tk::App&, const TempDir&) { return {.width = 400, .height = 300}; }

// An image of two colours side by side and a corner of a third, so that where it is placed
// shows in the picture, also when it lies on one of its own colours.
void writePatternGif(tk::App& app, const std::string& file, int width, int height) {
    const std::string photo =
        app.call({"image", "create", "photo", "-width", width, "-height", height}).str();
    app.call({photo, "put", "#c00000", "-to", 0, 0, width / 2, height});
    app.call({photo, "put", "#0000c0", "-to", width / 2, 0, width, height});
    app.call({photo, "put", "#ffff00", "-to", 0, 0, width / 8, height / 8});
    app.call({photo, "write", file, "-format", "gif"});
    app.call({"image", "delete", photo});
}

// An agent that draws at once, without animation; shown again at the end when `show` says so.
Zib quickAgent(Pool& pool) {
    Zib agent(pool, false);
    agent.setanimate(false);
    return agent;
}

void filledFigure(Pool& pool, const TempDir&) {
    Zib pen = quickAgent(pool);
    pen.setcolor("navy");
    pen.setwidth(3);
    pen.setfillcolor({1.0, 0.84, 0.0});
    pen.setfill(true);
    pen.jumpto(-120, -80);
    for (double angle : {0.0, 90.0, 180.0, 270.0}) {
        pen.setangle(angle);
        pen.move(angle == 90.0 || angle == 270.0 ? 110 : 150);
    }
    pen.setanimate(true);
    pen.setvisible(true);     // a shown agent is part of the picture
    Zib hidden(pool, false);  // a hidden one is not
    hidden.jumpto(100, 100);
}

void linesOfThreeWidths(Pool& pool, const TempDir&) {
    Zib pen = quickAgent(pool);
    const char* colours[] = {"red", "#008000", "blue"};
    const int widths[] = {1, 3, 8};
    for (int k = 0; k < 3; ++k) {
        pen.setcolor(colours[k]);
        pen.setwidth(widths[k]);
        pen.jumpto(-170, 100 - 60 * k);
        pen.moveto(150, 60 - 60 * k);  // slanted
        pen.jumpto(-150 + 100 * k, -130);
        pen.moveto(-150 + 100 * k, -40);  // upright
    }
}

void circlesArcsAndDots(Pool& pool, const TempDir&) {
    Zib pen = quickAgent(pool);
    pen.setcolor("purple");
    pen.setwidth(4);
    pen.jumpto(-100, -40);
    pen.circle(50);
    pen.setfillcolor("#ffc0cb");
    pen.setfill(true);
    pen.jumpto(60, -60);
    pen.circle(35);
    pen.setfill(false);
    pen.setcolor("teal");
    pen.jumpto(60, 40);
    pen.circle(40, 150);
    for (int size : {3, 12, 30}) {
        pen.jumpto(-150 + 2 * size * size / 5, 100);
        pen.dot(size);
    }
    // The canvas's own arc items, in each style.
    pool.canvas({"create", "arc", 250, 180, 350, 280, "-start", 30, "-extent", 200, "-fill",
                 "orange", "-outline", "black", "-width", 2});
    pool.canvas({"create", "arc", 30, 190, 130, 260, "-start", -40, "-extent", 120, "-style",
                 "chord", "-fill", "#40e0d0"});
    pool.canvas({"create", "arc", 150, 200, 230, 280, "-start", 90, "-extent", -250, "-style",
                 "arc", "-outline", "maroon", "-width", 6});
}

void textsInTwoFonts(Pool& pool, const TempDir&) {
    Zib pen = quickAgent(pool);
    pen.setcolor("darkgreen");
    pen.setfont("DejaVu Serif", 18, "bold");
    pen.jumpto(-180, 80);
    pen.write("Bold serif, 18");
    pen.setcolor("#a00000");
    pen.setfont("DejaVu Sans", 12, "italic");
    pen.jumpto(-180, 20);
    pen.write("Italic sans: a longer line that the pool wraps at a width", 150);
    pen.setfont("DejaVu Sans Mono", 14, "bolditalic");
    pen.jumpto(-30, -110);
    pen.write("two\nlines\tand a tab");
    pool.canvas({"create", "text", 330, 40, "-text", "centred\nright", "-justify", "right",
                 "-anchor", "center", "-fill", "blue", "-font", "Helvetica 11"});
}

void stampsOfBothKinds(Pool& pool, const TempDir& dir) {
    const std::string image = dir.file("stamp.gif");
    writePatternGif(*pool.app(), image, 32, 24);
    Zib agent(pool, false);
    agent.setanimate(false);
    agent.setshape("turtle");
    agent.setcolor("black");
    agent.setbodycolor("#6495ed");
    agent.jumpto(-120, 50);
    agent.setanimate(true);
    agent.setangle(30);
    agent.stamp();
    agent.setshape("block", image);
    agent.jumpto(40, -20);
    agent.stamp();
    agent.jumpto(100, 80);
    agent.setvisible(true);  // shown with the image shape
}

PoolOptions colourAndImage(tk::App& app, const TempDir& dir) {
    writePatternGif(app, dir.file("background.gif"), 160, 90);
    return {
        .width = 400, .height = 300, .bgcolor = "#e0f0ff", .bgimage = dir.file("background.gif")};
}

void lineOnBackground(Pool& pool, const TempDir&) {
    Zib pen = quickAgent(pool);
    pen.setwidth(5);
    pen.jumpto(-190, -140);
    pen.moveto(190, 140);
}

void pushButton(Pool& pool, const TempDir&) {
    Zib agent = quickAgent(pool);
    agent.jumpto(-60, 0);
    agent.setcolor("navy");
    agent.setbodycolor("#ffe4b5");
    agent.button("Press me", {});
}

void largerThanTheWindow(Pool& pool, const TempDir&) {
    Zib pen = quickAgent(pool);
    pen.setwidth(10);
    pen.setcolor("sienna");
    pen.jumpto(-500, -400);
    pen.moveto(600, 450);
    pen.setfillcolor("#90ee90");
    pen.setfill(true);
    pen.jumpto(100, 0);
    pen.circle(300);
    pen.jumpto(-700, 200);
    pen.setcolor("black");
    pen.write("far to the left, cut at the edge  far to the left, cut at the edge  more");
}

void nothing(Pool&, const TempDir&) {}

}  // namespace

const std::vector<Drawing>& drawings() {
    static const std::vector<Drawing> table = {
        {"FilledFigure", plain, filledFigure},
        {"LinesOfThreeWidths", plain, linesOfThreeWidths},
        {"CirclesArcsAndDots", plain, circlesArcsAndDots},
        {"TextsInTwoFonts", plain, textsInTwoFonts},
        {"StampsOfBothKinds", plain, stampsOfBothKinds},
        {"BackgroundColourAndImage", colourAndImage, lineOnBackground},
        {"PushButton", plain, pushButton},
        {"LargerThanTheWindow", plain, largerThanTheWindow},
        {"EmptyPool", plain, nothing},
    };
    return table;
}

}  // namespace zib::testing
