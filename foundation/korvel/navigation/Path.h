#pragma once
// A path through a graph: its nodes in order, each with the price of the step that entered it
// (0 for the first). Copying a path (Clone) gives it a list of its own.
#include <utility>
#include <vector>

#include "foundation/korvel/navigation/NavigationExceptions.h"

namespace Korvel::Navigation {

template <class T>
struct PathNode {
    T Data;
    float Cost = 0.0f;
};

template <class T>
class Path {
public:
    Path() = default;
    explicit Path(T first) { _pathNodes.push_back(PathNode<T>{std::move(first), 0.0f}); }

    void AddNode(T node, float cost) { _pathNodes.push_back(PathNode<T>{std::move(node), cost}); }

    float GetCost(size_t index) const { return _pathNodes.at(index).Cost; }
    // The sum of the step prices, added in single precision from the first node.
    double GetCost() const {
        float sum = 0.0f;
        for (const auto& node : _pathNodes) sum += node.Cost;
        return static_cast<double>(sum);
    }

    Path Clone() const { return *this; }

    size_t Length() const { return _pathNodes.size(); }
    const T& operator[](size_t index) const { return _pathNodes.at(index).Data; }
    const T& LastNode() const {
        if (_pathNodes.empty()) throw EmptyPath();
        return _pathNodes.back().Data;
    }

    auto begin() const { return _pathNodes.begin(); }
    auto end() const { return _pathNodes.end(); }

private:
    std::vector<PathNode<T>> _pathNodes;
};

}  // namespace Korvel::Navigation
