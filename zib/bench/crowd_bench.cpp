#include <string>
#include <vector>

#include "bench_harness.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// Many agents in one pool: the step of one moving agent should cost what it costs alone, and
// making a landed cell of the game should not grow dearer with every cell already there.
namespace zib::bench {

namespace {

constexpr double cellEdge = 14;

// A landed cell made the way the game makes its segments.
class Cell : public Zib {
  public:
    Cell(Pool& pool, Point at) : Zib(pool, false) {
        setshape("bench cell");
        setbodycolor("orange");
        setborderwidth(1);
        setcolor("gray");
        setspeed("max");
        setpos(at);
        setvisible(true);
    }
};

void registerCellShape(Pool& pool) {
    Zib shaper(pool, false);
    shaper.setshape("bench cell", {{-7, -7}, {7, -7}, {7, 7}, {-7, 7}});
    shaper.exit();
}

Point cellPoint(int column, int row) {
    return {(column - 4.5) * cellEdge, (row - 10.5) * cellEdge};
}

void defineStepProc(tk::App& app) {
    app.evalLiteral(R"tcl(
        # Steps of one item as a module would make them if it raised only the mover.
        proc ::bench_steps {c item dx dy n} {
            for {set i 0} {$i < $n} {incr i} {
                $c move $item $dx $dy
                $c raise $item
                update
            }
        }
        proc ::bench_make_cells {c n} {
            set items {}
            for {set i 0} {$i < $n} {incr i} {
                lappend items [$c create polygon -7 -7 7 -7 7 7 -7 7 -width 1 \
                    -outline #bebebe -fill #ffa500]
                $c move [lindex $items end] 120 214
                update
            }
            return $items
        }
    )tcl");
}

long long plainArrow(Pool& pool) {
    return pool
        .canvas({"create", "polygon", 200, 160, 210, 150, 200, 140, "-width", 2, "-fill", "",
                 "-outline", "#000000"})
        .toInt();
}

// 100 agents against 1: a move of the first agent, 101 steps there and 101 back.
void benchManyAgents() {
    Pool crowd({.title = "100 agents", .pos = "topright"});
    Pool single({.title = "1 agent", .pos = "bottomleft"});
    tk::App& app = *crowd.app();
    defineStepProc(app);
    Zib crowdMover(crowd), singleMover(single);
    for (Zib* mover : {&crowdMover, &singleMover}) {
        mover->setspeed("max");
    }
    for (int k = 1; k < 100; ++k) {
        Zib still(crowd, false);
        still.setspeed("max");
        still.setpos({-180 + 40 * (k % 10), -135 + 30 * (k / 10)});
        still.setvisible(true);
    }
    const long long plainItem = plainArrow(crowd);
    constexpr double length = 300;
    constexpr int steps = static_cast<int>(length / 3) + 1;
    auto there = [](Zib& mover) {
        return [&mover] {
            mover.jump(length);
            mover.jump(-length);
        };
    };
    compareSizes(
        "move step, not drawing", "100 agents", "1 agent", 2 * steps, {there(crowdMover)},
        {there(singleMover)}, {[&] {
            app.call({"::bench_steps", crowd.path(), plainItem, length / steps, 0, steps});
            app.call({"::bench_steps", crowd.path(), plainItem, -length / steps, 0, steps});
        }});
}

// The game's fall step, a 14-px move at speed max, with 200 landed cells and with none; then
// the making of the 20 last of 200 cells against the 20 first.
void benchCells() {
    Pool board({.width = 240, .height = 428, .title = "200 cells", .pos = "topright"});
    Pool empty({.width = 240, .height = 428, .title = "no cells", .pos = "bottomleft"});
    tk::App& app = *board.app();
    defineStepProc(app);
    registerCellShape(board);
    std::vector<Cell> cells;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 10; ++column) {
            cells.emplace_back(board, cellPoint(column, row));
        }
    }
    Zib boardPiece(board), emptyPiece(empty);
    for (Zib* piece : {&boardPiece, &emptyPiece}) {
        piece->setspeed("max");
        piece->setpos({0, 160});
    }
    const long long plainItem = plainArrow(board);
    constexpr int falls = 20;
    constexpr int stepsPerFall = static_cast<int>(cellEdge / 3) + 1;
    auto fall = [](Zib& piece) {
        return [&piece] {
            for (int k = 0; k < falls; ++k) {
                piece.sety(piece.gety() + (k % 2 ? cellEdge : -cellEdge));
            }
        };
    };
    compareSizes("14-px move step at speed max", "200 cells", "no cells", falls * stepsPerFall,
                 {fall(boardPiece)}, {fall(emptyPiece)}, {[&] {
                     for (int k = 0; k < falls; ++k) {
                         app.call({"::bench_steps", board.path(), plainItem, 0,
                                   (k % 2 ? -cellEdge : cellEdge) / stepsPerFall, stepsPerFall});
                     }
                 }});
    boardPiece.exit();
    emptyPiece.exit();

    // The two top rows are made again and again: the 181st to 200th cell of the board.
    constexpr int made = 20;
    for (int k = 0; k < made; ++k) {
        cells.back().exit();
        cells.pop_back();
    }
    std::vector<Cell> fresh;
    auto makeTopRows = [&fresh](Pool& pool) {
        return Side{[&fresh, &pool] {
                        for (int k = 0; k < made; ++k) {
                            fresh.emplace_back(pool, cellPoint(k % 10, 18 + k / 10));
                        }
                    },
                    [&fresh] {
                        for (Cell& cell : fresh) {
                            cell.exit();
                        }
                        fresh.clear();
                    }};
    };
    tk::Obj plainItems;
    compareSizes("making one cell agent", "the 20 last of 200", "the 20 first", made,
                 makeTopRows(board), makeTopRows(empty),
                 {[&] {
                      plainItems = app.call({"::bench_make_cells", board.path(), made});
                  },
                  [&] {
                      std::vector<tk::Word> remove{"delete"};
                      for (const tk::Obj& item : plainItems.elements()) {
                          remove.emplace_back(item);
                      }
                      board.canvas(remove);
                  }},
                 9);
}

}  // namespace

void benchCrowds() {
    benchManyAgents();
    benchCells();
}

}  // namespace zib::bench
