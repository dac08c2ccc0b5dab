/*
 * Computes particles from time instead of storing them. Playing records segments, stretches of
 * emission at a constant rate, and Emit records bursts; CollectParticles derives each particle's
 * birth, look and place from these, the clock and a hash. Simulate alone advances the clock, ends
 * or wraps the cycle, drops records too old to matter and reports the stop once the last particles
 * are gone. At most the last segment is open, marked by a negative end, so whatever changes the
 * emission closes it first and opens another.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
std::vector<ParticleSystem*>& ParticleSystemRegistry() {
    // Never destroyed: objects may still be released while the process exits.
    static auto* all = new std::vector<ParticleSystem*>();
    return *all;
}

// A well-mixed 64-bit value of `x` (splitmix64).
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Draws in [0, 1) from a particle's key, one per call.
struct Draws {
    uint64_t state;
    float Next() {
        state = Mix(state);
        // The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and
        // never rounds up to 1.
        return float(state >> 40) / float(1ull << 24);
    }
};

uint64_t TimeKey(double t) {
    uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    return bits;
}
}  // namespace

ParticleSystem::ParticleSystem() {
    _registryIndex = ParticleSystemRegistry().size();
    ParticleSystemRegistry().push_back(this);
}

ParticleSystem::~ParticleSystem() {
    auto& all = ParticleSystemRegistry();
    // Moves the last entry into the freed slot and corrects its stored index, which avoids a
    // search but means All() does not keep creation order. When this is the last entry, both
    // assignments change nothing.
    all[_registryIndex] = all.back();
    all[_registryIndex]->_registryIndex = _registryIndex;
    all.pop_back();
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return ParticleSystemRegistry(); }

// Appends to `out` without clearing it. As particles are worked out anew on each call, a changed
// size, colour, speed or lifetime also affects those already in flight, and they follow the
// object's current position.
void ParticleSystem::CollectParticles(std::vector<Particle>& out) const {
    if (_segments.empty() && _bursts.empty()) return;
    const glm::vec3 origin = GetTransform().Position();
    const double now = _clock, longest = _lifetimeMax;
    auto add = [&](double born, uint64_t key) {
        // The order of the draws is part of the result: lifetime, then z, then angle. Inserting a
        // draw between them changes how every particle looks for a given seed.
        Draws d{Mix(key ^ (uint64_t(_seed) << 32))};
        const float lifetime = _lifetimeMin + (_lifetimeMax - _lifetimeMin) * d.Next();
        const float age = float(now - born);
        if (age < 0.0f || !(age < lifetime)) return;
        // A direction evenly spread over the sphere.
        const float z = 2.0f * d.Next() - 1.0f, a = 6.2831853f * d.Next();
        // An even z with an even angle covers the sphere evenly; r makes the vector unit length,
        // and max guards the root against rounding below zero.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const glm::vec3 dir(r * std::cos(a), r * std::sin(a), z);
        const float t = lifetime > 0.0f ? age / lifetime : 1.0f;
        Particle p;
        p.position = origin + dir * (_startSpeed * age);
        // _endSize is a factor on the start size: start 2, end 0.5 and t = 0.5 give 2 * (1 - 0.25)
        // = 1.5. The colour works the same way per channel.
        p.size = _startSize * (1.0f + (_endSize - 1.0f) * t);
        p.rotation = _startRotation.z;
        p.color = _startColor * (glm::vec4(1.0f) + (_endColor - glm::vec4(1.0f)) * t);
        p.age = age;
        p.lifetime = lifetime;
        out.push_back(p);
    };
    // A segment's particles are born 1 / rate apart from its start (the count's rate).
    for (const Segment& s : _segments) {
        const double end = s.end < 0.0 ? now : std::min(s.end, now);
        const double from = std::max(s.start, now - longest);
        if (!(end > from) || s.rate <= 0.0f) continue;
        const double step = 1.0 / s.rate;
        // Skips births too old to be alive. With rate 4, start 0, now 5 and a longest lifetime of
        // 2, from is 3 and first is 12; that particle is born at 13 / 4 = 3.25, and the loop ends
        // after k = 19, born at 5, giving 8 particles.
        const uint64_t first = uint64_t(std::max(0.0, std::floor((from - s.start) * s.rate)));
        // Keyed by time within the cycle, not by the clock, so a segment opened by Play, at cycle
        // time 0, draws the same particles on every run with the same seed.
        const uint64_t key = Mix(TimeKey(s.since));
        for (uint64_t k = first;; ++k) {
            const double born = s.start + double(k + 1) * step;
            if (born > end) break;
            if (born > from) add(born, key + k);
        }
    }
    for (const Burst& b : _bursts) {
        if (b.time > now || b.time + longest <= now) continue;
        // The extra constant keeps a burst from drawing the same particles as a segment begun at
        // the same cycle time.
        const uint64_t key = Mix(TimeKey(b.since) ^ 0x5bd1e995ull);
        for (int i = 0; i < b.count; ++i) add(b.time, key + uint64_t(i));
    }
}

template <class F>
void ParticleSystem::ForChildren(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    // The check against `this` keeps f from running twice here should the search return this
    // system too.
    for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>(false))
        if (child != this) f(*child);
}

void ParticleSystem::SetDuration(float seconds) { _duration = std::max(0.0f, seconds); }

void ParticleSystem::SetStartLifetime(float min, float max) {
    min = std::max(0.0f, min);
    max = std::max(0.0f, max);
    // Bounds given in reverse are put in order: (5, 2) becomes 2 to 5.
    _lifetimeMin = std::min(min, max);
    _lifetimeMax = std::max(min, max);
}

void ParticleSystem::SetEmissionEnabled(bool enabled) {
    if (enabled == _emissionEnabled) return;
    if (_emitting) CloseSegment(_clock);
    _emissionEnabled = enabled;
    if (_emitting) OpenSegment();
}

void ParticleSystem::SetRateOverTime(float particlesPerSecond) {
    particlesPerSecond = std::max(0.0f, particlesPerSecond);
    // Closing before the change and opening after it lets particles already born keep the rate
    // they were born at.
    if (_emitting) CloseSegment(_clock);
    _rate = particlesPerSecond;
    if (_emitting) OpenSegment();
}

void ParticleSystem::OpenSegment() {
    if (_emissionEnabled && _rate > 0.0f) _segments.push_back({_clock, -1.0, _rate, _clock - _cycleStart});
}

void ParticleSystem::CloseSegment(double at) {
    // Does nothing unless a segment is open; the clamp keeps an end from falling before its start.
    if (!_segments.empty() && _segments.back().end < 0.0) _segments.back().end = std::max(_segments.back().start, at);
}

// ---- control ----

void ParticleSystem::Play(bool withChildren) {
    ForChildren(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::PlaySelf() {
    if (!GetGameObject().ActiveInHierarchy() || IsDestroyRequested()) return;
    if (_paused) {
        _paused = false;
        // A paused run resumes in the same cycle. Clear can end a run while it is paused, leaving
        // _playing false, and then a new cycle starts below.
        if (_playing) return;
    }
    if (_playing && _emitting) return;
    // A new cycle (also when the system was still letting its last particles die).
    _playing = true;
    _emitting = true;
    _time = 0.0;
    // Must be set before OpenSegment, which measures the segment's cycle time from it.
    _cycleStart = _clock;
    OpenSegment();
}

void ParticleSystem::Pause(bool withChildren) {
    ForChildren(withChildren, [](ParticleSystem& p) {
        if (p._playing) p._paused = true;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForChildren(withChildren, [behavior](ParticleSystem& p) { p.StopSelf(behavior, true); });
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior, bool notify) {
    const bool wasPlaying = _playing;
    CloseSegment(_clock);
    _emitting = false;
    _paused = false;
    _time = 0.0;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        _segments.clear();
        _bursts.clear();
        // Cleared before the callback, so that a receiver calling Play from it starts a new run.
        _playing = false;
        if (wasPlaying && notify) NotifyStopped();
        return;
    }
    FinishIfDone(notify);
}

void ParticleSystem::Clear(bool withChildren) {
    ForChildren(withChildren, [](ParticleSystem& p) {
        // Emission going on starts afresh from now.
        const bool open = !p._segments.empty() && p._segments.back().end < 0.0;
        const float rate = open ? p._segments.back().rate : 0.0f;
        p._segments.clear();
        p._bursts.clear();
        // The new segment carries the current cycle time, and so a new key unless the cycle has
        // just begun.
        if (open) p._segments.push_back({p._clock, -1.0, rate, p._clock - p._cycleStart});
        p.FinishIfDone(true);
    });
}

void ParticleSystem::Emit(int count) {
    if (count > 0) _bursts.push_back({_clock, count, _clock - _cycleStart});
}

void ParticleSystem::Simulate(float seconds) {
    if (_paused || !(seconds > 0.0f)) return;
    // Bursts from Emit age and die here even when the system was never played.
    if (!_playing && _segments.empty() && _bursts.empty()) return;
    _clock += seconds;
    if (_emitting) {
        _time += seconds;
        // With duration 5 and _time at 5.2 after the step, the overshoot is 0.2, so the segment
        // closes 0.2 before the clock and births no later than the end are kept.
        if (!_loop && _time >= _duration) {
            // Emission ended part-way through this step.
            CloseSegment(_clock - (_time - _duration));
            _emitting = false;
            _time = _duration;
        } else if (_loop && _duration > 0.0f) {
            // Only _time wraps, 5.2 to 0.2 for a duration of 5; the segment stays open, so births
            // keep their spacing across the loop. A zero duration is excluded because fmod by zero
            // gives NaN.
            _time = std::fmod(_time, static_cast<double>(_duration));
        }
    }
    Prune();
    FinishIfDone(true);
}

void ParticleSystem::NotifyParticleCollision(GameObject& other) {
    for (auto* r : GetGameObject().GetComponents<IParticleSystemReceiver>()) {
        // Caught per receiver, so one that throws does not keep the rest from being told.
        try {
            r->OnParticleCollision(*this, other);
        } catch (const std::exception& e) {
            Log::Error(std::string("ParticleSystem: OnParticleCollision: ") + e.what());
        }
    }
}

// ---- life ----

void ParticleSystem::Prune() {
    const double life = _lifetimeMax;
    // Uses the longest lifetime, so a record goes only when none of its particles can still be
    // alive; an open segment stays.
    std::erase_if(_segments, [&](const Segment& s) { return s.end >= 0.0 && s.end + life <= _clock; });
    std::erase_if(_bursts, [&](const Burst& b) { return b.time + life <= _clock; });
}

// Counts as if each particle lived for _lifetimeMax, so with a spread of lifetimes it can exceed
// what CollectParticles returns. The result may be fractional.
double ParticleSystem::CountAt(double now) const {
    const double life = _lifetimeMax;
    double n = 0.0;
    for (const Segment& s : _segments) {
        const double from = std::max(s.start, now - life);
        const double to = s.end < 0.0 ? now : std::min(s.end, now);
        if (to > from) n += s.rate * (to - from);
    }
    for (const Burst& b : _bursts)
        if (b.time <= now && b.time + life > now) n += b.count;
    return n;
}

// The small margin lets a sum such as 7.9999999 count as 8.
int ParticleSystem::ParticleCount() const { return static_cast<int>(std::floor(CountAt(_clock) + 1e-6)); }

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& p) {
        return (p._emitting && p._playing) || p.CountAt(p._clock) >= 1.0 - 1e-6;
    };
    if (alive(*this)) return true;
    if (!withChildren) return false;
    for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>(false))
        if (child != this && alive(*child)) return true;
    return false;
}

void ParticleSystem::FinishIfDone(bool notify) {
    if (!_playing || _emitting) return;
    // Less than one means no birth yet: rate 4 closed after 0.1 s gives 0.4, while the first
    // particle was due at 0.25 s.
    if (CountAt(_clock) >= 1.0 - 1e-6) return;
    _playing = false;
    _segments.clear();
    _bursts.clear();
    if (notify) NotifyStopped();
}

void ParticleSystem::NotifyStopped() {
    for (auto* r : GetGameObject().GetComponents<IParticleSystemReceiver>()) {
        try {
            r->OnParticleSystemStopped(*this);
        } catch (const std::exception& e) {
            Log::Error(std::string("ParticleSystem: OnParticleSystemStopped: ") + e.what());
        }
    }
}

// ---- hooks ----

void ParticleSystem::OnEnable() {
    // OnDisable discards the whole run, so enabling again begins a new cycle instead of resuming.
    if (_playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() { StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear, false); }

void ParticleSystem::Update() { Simulate(_unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace Engine
