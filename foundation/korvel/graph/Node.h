/*
 * Declares an abstract node that lists its neighbours by pointer, and an empty Node not derived
 * from it.
 */
#pragma once
#include <vector>

namespace Korvel::DataModel::Graph {

template <class T>
class INode {
public:
    virtual ~INode() = default;
    virtual const std::vector<INode<T>*>& Neighbours() const = 0;
};

template <class T>
class Node {
public:
    Node() = default;
};

}  // namespace Korvel::DataModel::Graph
