#pragma once
// The client pickups' motion rules: the straight flight into a collector (a step per frame
// that grows by 0.1 up to 1.5, snapping once the target is nearer than the step) and the
// end-of-match show's schedule (a pickup starts 0.5 s after the previous one, each wait 0.75 of
// the last, never more than one per frame).
#include <cstddef>

#include <glm/vec3.hpp>

namespace Ruvo::Match {

class StraightFlight {
public:
    static constexpr float FLY_TO_COLLECTOR_SPEED = 0.05f;
    static constexpr float FLY_TO_COLLECTOR_SPEED_MAX = 1.5f;
    static constexpr float FLY_TO_COLLECTOR_ACCELERATION = 0.1f;

    // One frame towards `target`; true when the pickup arrived (placed on the target).
    bool Step(glm::vec3& position, const glm::vec3& target);
    float CurrentStep() const { return _step; }

private:
    float _step = FLY_TO_COLLECTOR_SPEED;
};

class AutoCollectShowSchedule {
public:
    static constexpr float FIRST_DELAY = 0.5f;
    static constexpr float DELAY_RATIO = 0.75f;

    void Start(size_t pickups, double now);
    // How many pickups start in the frame at `now` (0 or 1).
    bool NextStartsNow(double now);
    size_t Started() const { return _started; }
    bool Done() const { return _started >= _count; }

private:
    size_t _count = 0;
    size_t _started = 0;
    double _nextStart = 0.0;
    float _delay = FIRST_DELAY;
};

}  // namespace Ruvo::Match
