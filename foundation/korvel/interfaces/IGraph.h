#pragma once
#include <cstdint>

namespace Korvel::Interfaces {

// A graph that can tell the distance between two of its nodes.
template <class T>
class IGraph {
public:
    virtual ~IGraph() = default;
    virtual int32_t GetDistance(const T& from, const T& to) const = 0;
};

}  // namespace Korvel::Interfaces
