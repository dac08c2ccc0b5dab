#pragma once
// The bots' view of the running match: the match manager's bots interface (none outside a
// match) and the small shared geometry helpers of the weighing rules.
#include <cmath>

#include "contracts/bots/BotContracts.h"
#include "contracts/bots/BotGenom.h"
#include "contracts/match/IMatchManagerForBots.h"
#include "engine/core/Time.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match::Bots {

inline IMatchManagerForBots* CurrentMatch() { return MatchForBotsHooks::Current(); }

// The value of a match-type based genome field in the current match (Default outside one).
inline float MatchTypeValue(const MatchTypeBasedValue& value) {
    const auto* match = CurrentMatch();
    return match ? value.ValueFor(match->MatchTypeId()) : value.Default;
}

inline float Now() { return MatchClock::NowSingle(); }

// The player is driven by a bot brain.
inline bool IsBot(const IBotPlayer& p) { return p.BotBrainActivator() && p.BotBrainActivator()->IsBot(); }

inline glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
inline float DistanceXZ(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
inline float Distance(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
// A zero (or nearly zero) vector normalises to zero, never NaN.
inline glm::vec3 SafeNormalize(glm::vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}
// Turns v about the vertical axis by `degrees` (positive: clockwise seen from above, +z to +x).
inline glm::vec3 Yaw(glm::vec3 v, float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Base busters arenas stand the two teams' structures at the two ends of one axis, x or z: the
// one along which a team's structures lie farther from the arena's middle.
inline bool BasesFaceAlongX(glm::vec3 bases) { return std::abs(bases.x) >= std::abs(bases.z); }
// `p`'s coordinate on that axis.
inline float AlongBasesAxis(glm::vec3 bases, glm::vec3 p) { return BasesFaceAlongX(bases) ? p.x : p.z; }
// The yaw (as Yaw turns) that looks from a structure at `base` back along that axis toward the
// middle: 270 for a base at +x, 90 at -x, 180 at +z, 0 at -z.
inline float YawTowardMiddleAlongBasesAxis(glm::vec3 base) {
    if (BasesFaceAlongX(base)) return base.x > 0.0f ? 270.0f : 90.0f;
    return base.z > 0.0f ? 180.0f : 0.0f;
}

}  // namespace Ruvo::Match::Bots
