#pragma once
// A graph that the path search can walk: neighbours in the order they are to be tried, the
// price of a step (negative: the step is impossible) and an estimate of the price left.
#include <vector>

#include "foundation/korvel/interfaces/IGraph.h"
#include "foundation/korvel/navigation/Path.h"

namespace Korvel::Navigation {

template <class T>
class INavGraph : public virtual Korvel::Interfaces::IGraph<T> {
public:
    virtual Path<T> GetPath(const T& source, const T& destination) = 0;
    virtual bool IsBlocked(const T& node) const = 0;
    virtual std::vector<T> GetAdjacent(const T& node) const = 0;
    virtual float GetCost(const T& from, const T& to) const = 0;
    virtual float GetEstimate(const T& from, const T& to) const = 0;
};

}  // namespace Korvel::Navigation
