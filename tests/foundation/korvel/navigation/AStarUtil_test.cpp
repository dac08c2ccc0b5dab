/*
 * Exercises the path search on a small grid whose walls, step prices and estimate each test can
 * change. The search asks the graph for neighbours, blocking, price and estimate, and returns a
 * path of nodes with the price of each step. A destination that cannot be reached is reported by
 * an exception, not by an empty path. The path type itself is tested at the end.
 */
#include "foundation/korvel/navigation/AStarUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/korvel/IntVector2.h"

using namespace Korvel::Navigation;
using Korvel::Math2::IntVector2;

namespace {

// A width × height grid of unit steps with walls; the estimate is 0 unless told otherwise.
class Grid : public INavGraph<IntVector2> {
public:
    Grid(int w, int h) : width(w), height(h) {}
    int width, height;
    std::set<std::pair<int, int>> walls;
    // Price of the step from the first cell to the second. Tests swap it to make single cells
    // free, dear or negative.
    std::function<float(const IntVector2&, const IntVector2&)> cost = [](const IntVector2&, const IntVector2&) {
        return 1.0f;
    };
    // Switches the estimate from 0 to the Manhattan distance, which never exceeds the true cost
    // while steps cost 1.
    bool manhattan = false;

    int32_t GetDistance(const IntVector2& a, const IntVector2& b) const override {
        return std::abs(a.x - b.x) + std::abs(a.y - b.y);
    }
    Path<IntVector2> GetPath(const IntVector2& s, const IntVector2& d) override { return AStarUtil::FindPath(s, d, *this); }
    bool IsBlocked(const IntVector2& n) const override { return walls.count({n.x, n.y}) > 0; }
    std::vector<IntVector2> GetAdjacent(const IntVector2& n) const override {
        std::vector<IntVector2> out;
        // The order of these steps decides between equally cheap paths, and a test below depends
        // on it. Only the grid's edge is checked here; walls are left to IsBlocked.
        for (IntVector2 step : {IntVector2(1, 0), IntVector2(0, 1), IntVector2(-1, 0), IntVector2(0, -1)}) {
            IntVector2 m = n + step;
            if (m.x >= 0 && m.y >= 0 && m.x < width && m.y < height) out.push_back(m);
        }
        return out;
    }
    float GetCost(const IntVector2& a, const IntVector2& b) const override { return cost(a, b); }
    float GetEstimate(const IntVector2& a, const IntVector2& b) const override {
        return manhattan ? static_cast<float>(GetDistance(a, b)) : 0.0f;
    }
};

std::vector<IntVector2> Nodes(const Path<IntVector2>& path) {
    std::vector<IntVector2> out;
    for (const auto& node : path) out.push_back(node.Data);
    return out;
}

TEST(AStarUtilTest, StartEqualToDestinationIsAOneNodePath) {
    Grid grid(3, 3);
    grid.walls.insert({1, 1});  // the start is never tested for blocking
    const auto path = AStarUtil::FindPath(IntVector2(1, 1), IntVector2(1, 1), grid);
    EXPECT_EQ(path.Length(), 1u);
    EXPECT_EQ(path.GetCost(), 0.0);
}

TEST(AStarUtilTest, FewestStepsAndTheFirstQueuedOfEqualPaths) {
    for (bool manhattan : {false, true}) {
        Grid grid(3, 3);
        grid.manhattan = manhattan;
        const auto path = AStarUtil::FindPath(IntVector2(0, 0), IntVector2(2, 2), grid);
        // Two steps right and two up make 4 steps, so 5 nodes with the start. Both estimates must
        // agree on that; the exact route is pinned only for the zero estimate.
        EXPECT_EQ(path.Length(), 5u) << manhattan;
        EXPECT_EQ(path.GetCost(), 4.0);
        if (!manhattan) {  // neighbours are tried right first, so the path goes right first
            EXPECT_EQ(Nodes(path), (std::vector<IntVector2>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}));
        }
    }
}

TEST(AStarUtilTest, WallsPricesAndTheCallersBlockCheckShapeThePath) {
    Grid grid(3, 3);
    // These walls leave a single corridor from (0, 0) round to (2, 0), so the dear cell has to be
    // crossed.
    grid.walls = {{1, 0}, {1, 1}};
    // Stepping into (0, 2) is free, into (2, 1) dear.
    grid.cost = [](const IntVector2&, const IntVector2& to) { return to == IntVector2(0, 2) ? 0.0f : to == IntVector2(2, 1) ? 5.0f : 1.0f; };
    const auto path = AStarUtil::FindPath(IntVector2(0, 0), IntVector2(2, 0), grid);
    EXPECT_EQ(Nodes(path), (std::vector<IntVector2>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}));
    // Index 2 is the third node, (0, 2), and its price is that of the step into it.
    EXPECT_FLOAT_EQ(path.GetCost(2), 0.0f);
    EXPECT_EQ(path.GetCost(), 1.0 + 0.0 + 1.0 + 1.0 + 5.0 + 1.0) << "the sum of the step prices, no estimate";

    // The caller's check adds to the graph's own walls and does not replace them: without the
    // walls, (1, 0) would open a direct way and nothing would be thrown.
    EXPECT_THROW(AStarUtil::FindPath(IntVector2(0, 0), IntVector2(2, 0), grid,
                                     [](const IntVector2& n) { return n == IntVector2(1, 2); }),
                 InvalidPath);
}

TEST(AStarUtilTest, AnUnreachableDestinationFails) {
    struct Case {
        const char* name;
        std::function<void(Grid&)> setUp;
    };
    // The second case leaves the destination free but blocks both of its neighbours. The third
    // shows that a negative price makes a step impassable, not attractive.
    const Case cases[] = {
        {"blocked", [](Grid& g) { g.walls = {{2, 2}}; }},
        {"walled in", [](Grid& g) { g.walls = {{1, 2}, {2, 1}}; }},
        {"every step in priced negative",
         [](Grid& g) { g.cost = [](const IntVector2&, const IntVector2& to) { return to == IntVector2(2, 2) ? -1.0f : 1.0f; }; }},
    };
    for (const Case& c : cases) {
        Grid grid(3, 3);
        c.setUp(grid);
        EXPECT_THROW(AStarUtil::FindPath(IntVector2(0, 0), IntVector2(2, 2), grid), InvalidPath) << c.name;
    }
}

TEST(PathTest, ClonesAreIndependentAndAnEmptyPathHasNoLastNode) {
    Path<int> path(1);
    path.AddNode(2, 0.5f);
    Path<int> clone = path.Clone();
    clone.AddNode(3, 1.0f);
    // The node added to the clone must not show up in the original.
    EXPECT_EQ(path.Length(), 2u);
    EXPECT_EQ(clone.LastNode(), 3);
    EXPECT_EQ(clone[1], 2);
    EXPECT_THROW(Path<int>().LastNode(), EmptyPath);
}

}  // namespace
