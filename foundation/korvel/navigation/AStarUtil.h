#pragma once
// A* search over any INavGraph. The open list is a sorted priority queue in which paths of
// equal priority leave in insertion order, and the search returns when the destination
// leaves the queue, so with an estimate that never overstates the price left (and is
// consistent) the path found is a cheapest one. Nodes need equality and std::hash that agree.
// Each extension copies its path, which suits small graphs such as board grids.
#include <functional>
#include <type_traits>
#include <unordered_set>

#include "foundation/korvel/navigation/INavGraph.h"
#include "foundation/korvel/navigation/NavigationExceptions.h"
#include "foundation/korvel/navigation/Path.h"
#include "foundation/korvel/util/PriorityQueue.h"

namespace Korvel::Navigation {

class AStarUtil {
public:
    // The cheapest path from start to destination, both included. `blockCheck` blocks nodes in
    // addition to the graph's IsBlocked (which is asked first); start is never tested. Throws
    // InvalidPath when there is none; errors of the graph pass through.
    template <class T>
    static Path<T> FindPath(const T& start, const T& destination, const INavGraph<T>& navGraph,
                            const std::type_identity_t<std::function<bool(const T&)>>& blockCheck = nullptr) {
        std::unordered_set<T> closed;
        Korvel::Util::PriorityQueue<double, Path<T>> open(Korvel::Util::PriorityQueueSortOrder::Asc);
        open.Enqueue(0.0, Path<T>(start));
        while (open.Count() > 0) {
            Path<T> path = open.Dequeue();
            const T& n = path.LastNode();
            if (closed.count(n)) continue;
            if (n == destination) return path;
            closed.insert(n);
            for (const T& m : navGraph.GetAdjacent(n)) {
                if (navGraph.IsBlocked(m)) continue;
                if (blockCheck && blockCheck(m)) continue;
                const float cost = navGraph.GetCost(n, m);
                if (cost < 0.0f) continue;
                Path<T> next = path.Clone();
                next.AddNode(m, cost);
                const double priority = next.GetCost() + static_cast<double>(navGraph.GetEstimate(m, destination));
                open.Enqueue(priority, std::move(next));
            }
        }
        throw InvalidPath();
    }
};

}  // namespace Korvel::Navigation
