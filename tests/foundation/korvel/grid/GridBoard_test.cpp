/*
 * Checks grid boards that hold one item per cell and allow an item on one cell at a time. The
 * square board serves for the shared rules: replacing, clearing, failing lookups, neighbour order
 * and straight lines. The hex board is checked for its own geometry, where step counts and plane
 * distances must agree with its neighbour list. A small recorder listens to the board's events,
 * because their order is part of what callers rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/korvel/grid/HexGridBoard.h"
#include "foundation/korvel/grid/SquareGridBoard.h"

using namespace Korvel::DataModel::Grid;
using Korvel::Math2::IntVector2;

namespace {

using Cells = std::vector<IntVector2>;

// Writes board events down as text in the order they arrive. The handlers keep references to the
// recorder and the board, so both must live as long as events can be raised.
struct Recorder {
    std::vector<std::string> events;
    void Attach(GridBoard<std::string>& board) {
        board.OnPut.Add([this, &board](const std::string& item, IntVector2 p) {
            // Asks the board during the event: a put raised before the item is stored would be
            // marked "(not yet)" and fail the comparison.
            events.push_back("put " + item + " " + p.ToString() + (board.Contains(p) ? "" : " (not yet)"));
        });
        board.OnRemove.Add([this](const std::string& item, IntVector2 p) { events.push_back("remove " + item + " " + p.ToString()); });
    }
};

TEST(GridBoardTest, TheIndexerReplacesTheItemOnAnOccupiedCell) {
    SquareGridBoard<std::string> board;
    Recorder r;
    r.Attach(board);
    board.Set({0, 0}, "old");
    board.Set({0, 0}, "new");
    EXPECT_EQ(board[IntVector2(0, 0)], "new");
    EXPECT_FALSE(board.Contains(std::string("old")));
    // The old item's removal is announced before the new item's put, so a listener never sees two
    // items on the cell.
    EXPECT_EQ(r.events, (std::vector<std::string>{"put old [0, 0]", "remove old [0, 0]", "put new [0, 0]"}));
}

TEST(GridBoardTest, PlacingAnItemThatStandsElsewhereClearsTheCellThenFails) {
    SquareGridBoard<std::string> board;
    board.Set({0, 0}, "a");
    board.Set({1, 0}, "b");
    // The target cell is emptied before the duplicate is noticed. The throw therefore does not
    // undo everything: "b" is gone, while "a" keeps its place at (0, 0).
    EXPECT_THROW(board.Set({1, 0}, "a"), ItemAlreadyOnBoard);
    EXPECT_FALSE(board.Contains(IntVector2(1, 0)));
    EXPECT_EQ(board.GetPositionOf("a"), IntVector2(0, 0));
    EXPECT_FALSE(board.Contains(std::string("b")));
}

TEST(GridBoardTest, MissingCellsAndItemsFail) {
    SquareGridBoard<std::string> board;
    EXPECT_THROW(board.Get({3, 3}), PositionIsEmpty);
    EXPECT_THROW(board.ClearPosition({3, 3}), PositionIsEmpty);
    EXPECT_THROW(board.Remove("ghost"), ItemNotOnBoard);
    EXPECT_THROW(board.GetPositionOf("ghost"), ItemNotOnBoard);
    EXPECT_THROW(board.GetAdjacent("ghost"), ItemNotOnBoard);
    board.Set({2, 1}, "x");
    EXPECT_EQ(board.ClearPosition({2, 1}), "x");
    EXPECT_TRUE(board.Nodes().empty());
}

TEST(GridBoardTest, AdjacentItemsOfACornerFollowTheNeighbourOrder) {
    SquareGridBoard<std::string> board;
    board.Set({0, 0}, "corner");
    board.Set({0, 1}, "up");
    board.Set({1, 0}, "right");
    board.Set({1, 1}, "diagonal");
    // "right" comes first although "up" was placed earlier, so the order is the board's and not
    // that of insertion. The diagonal is no neighbour; it lies 1 + 1 = 2 steps away.
    EXPECT_EQ(board.GetAdjacent("corner"), (std::vector<std::string>{"right", "up"}));
    EXPECT_EQ(board.GetDistance(std::string("corner"), std::string("diagonal")), 2);
    // Listed row by row, x running fastest, again regardless of the order of placing.
    EXPECT_EQ(board.OccupiedPositions(), (Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST(GridBoardTest, LinesRunFromEndToEnd) {
    struct Case {
        IntVector2 from, to;
        Cells expected;
    };
    // A line has the larger of the two coordinate differences plus one cells. From (0, 0) to (3,
    // 1) y passes 1/3 and 2/3, which round to 0 and 1, hence (1, 0) and (2, 1).
    const Case cases[] = {
        {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{0, 0}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
        {{2, 2}, {2, 2}, {{2, 2}}},
        {{0, 0}, {-1, -3}, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}}},
        {{5, 0}, {0, 0}, {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridBoard<std::string>::GetLine(c.from, c.to), c.expected) << c.from.ToString() << " to " << c.to.ToString();
}

TEST(HexGridBoardTest, EveryNeighbourIsOneStepAndOneUnitAway) {
    HexGridBoard<std::string> board;
    const IntVector2 centre(2, -1);
    const Cells neighbours = board.GetAdjacentPositions(centre);
    ASSERT_EQ(neighbours.size(), 6u);
    for (const IntVector2& n : neighbours) {
        EXPECT_EQ(board.GetDistance(centre, n), 1) << n.ToString();
        EXPECT_NEAR(board.UnitWorldDistance(centre, n), 1.0f, 1e-5f) << n.ToString();
    }
}

TEST(HexGridBoardTest, DistanceCountsStepsThroughNeighbours) {
    struct Case {
        IntVector2 a, b;
        int steps;
    };
    // Differences of opposite sign share diagonal steps, so (2, -2) takes 2; those of equal sign
    // add up, so (2, 2) takes 4. From (1, 1) to (-2, 3) the difference is (-3, 2), which takes 3.
    for (const Case& c : {Case{{0, 0}, {3, 0}, 3}, Case{{0, 0}, {0, -3}, 3}, Case{{0, 0}, {2, -2}, 2},
                          Case{{0, 0}, {2, 2}, 4}, Case{{1, 1}, {-2, 3}, 3}, Case{{4, 4}, {4, 4}, 0}}) {
        EXPECT_EQ(HexGridBoard<std::string>::CalcDistance(c.a, c.b), c.steps) << c.a.ToString() << " " << c.b.ToString();
        EXPECT_EQ(HexGridBoard<std::string>::CalcDistance(c.b, c.a), c.steps);
    }
    HexGridBoard<std::string> board;
    // Two steps away along different routes are the same distance in the plane too.
    EXPECT_NEAR(board.UnitWorldDistance({0, 0}, {2, 0}), 2.0f, 1e-5f);
    // Two unit steps 60 degrees apart span sqrt(1 + 1 + 1), about 1.73.
    EXPECT_NEAR(board.UnitWorldDistance({0, 0}, {1, 1}), std::sqrt(3.0f), 1e-5f);
}

}  // namespace
