/*
 * Hands out ids from a counter that also advances past live ids, giving up after MaxId tries.
 */
#include "match/arena/NonePlayerEntityIds.h"

namespace Ruvo::Match {

int NonePlayerEntityIds::Next(const std::function<bool(int id)>& isLive) {
    for (int tried = 0; tried < MaxId; ++tried) {
        const int id = _next;
        _next = id >= MaxId ? FirstId : id + 1;
        if (!isLive || !isLive(id)) return id;
    }
    return -1;
}

}  // namespace Ruvo::Match
