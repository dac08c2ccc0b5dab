/*
 * Moves a pickup towards its collector one call at a time, and paces the starts of the
 * end-of-match show by the times the caller passes in.
 */
#include "match/arena/pickups/ClientPickupMotion.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace Ruvo::Match {

bool StraightFlight::Step(glm::vec3& position, const glm::vec3& target) {
    const glm::vec3 toTarget = target - position;
    const float distance = glm::length(toTarget);
    // The step is never below 0.05, so a distance of 0 ends here and cannot reach the division
    // below.
    if (distance < _step) {
        position = target;
        return true;
    }
    position += toTarget / distance * _step;
    _step = std::min(FLY_TO_COLLECTOR_SPEED_MAX, _step + FLY_TO_COLLECTOR_ACCELERATION);
    return false;
}

void AutoCollectShowSchedule::Start(size_t pickups, double now) {
    _count = pickups;
    _started = 0;
    // The first pickup is due at once. Started at 10.0, the next two are due at 10.5 and 10.875 if
    // frames fall exactly then.
    _nextStart = now;
    _delay = FIRST_DELAY;
}

bool AutoCollectShowSchedule::NextStartsNow(double now) {
    if (Done() || now < _nextStart) return false;
    ++_started;
    _nextStart = now + _delay;  // a wait never ends before the next frame
    _delay *= DELAY_RATIO;
    return true;
}

}  // namespace Ruvo::Match
