#pragma once
// Robot ids: every creation, respawns included, takes the next id. The events carry 1..1023,
// so past 1023 the ids wrap to 1 and skip the ids of robots still alive (a clamped id would
// make every later robot 1023 on the clients).
#include <functional>

namespace Ruvo::Match {

class NonePlayerEntityIds {
public:
    static constexpr int FirstId = 1;
    static constexpr int MaxId = 1023;

    // The next id for which `isLive` is false; -1 when all 1023 are live.
    int Next(const std::function<bool(int id)>& isLive);
    // The id the next call starts from.
    int Peek() const { return _next; }

private:
    int _next = FirstId;
};

}  // namespace Ruvo::Match
