#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

template <class F>
void ParticleSystem::ForChildren(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>(false))
        if (child != this) f(*child);
}

void ParticleSystem::SetDuration(float seconds) { _duration = std::max(0.0f, seconds); }

void ParticleSystem::SetStartLifetime(float min, float max) {
    min = std::max(0.0f, min);
    max = std::max(0.0f, max);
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
    if (_emitting) CloseSegment(_clock);
    _rate = particlesPerSecond;
    if (_emitting) OpenSegment();
}

void ParticleSystem::OpenSegment() {
    if (_emissionEnabled && _rate > 0.0f) _segments.push_back({_clock, -1.0, _rate});
}

void ParticleSystem::CloseSegment(double at) {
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
        if (_playing) return;
    }
    if (_playing && _emitting) return;
    // A new cycle (also when the system was still letting its last particles die).
    _playing = true;
    _emitting = true;
    _time = 0.0;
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
        if (open) p._segments.push_back({p._clock, -1.0, rate});
        p.FinishIfDone(true);
    });
}

void ParticleSystem::Emit(int count) {
    if (count > 0) _bursts.push_back({_clock, count});
}

void ParticleSystem::Simulate(float seconds) {
    if (_paused || !(seconds > 0.0f)) return;
    if (!_playing && _segments.empty() && _bursts.empty()) return;
    _clock += seconds;
    if (_emitting) {
        _time += seconds;
        if (!_loop && _time >= _duration) {
            // Emission ended part-way through this step.
            CloseSegment(_clock - (_time - _duration));
            _emitting = false;
            _time = _duration;
        } else if (_loop && _duration > 0.0f) {
            _time = std::fmod(_time, static_cast<double>(_duration));
        }
    }
    Prune();
    FinishIfDone(true);
}

void ParticleSystem::NotifyParticleCollision(GameObject& other) {
    for (auto* r : GetGameObject().GetComponents<IParticleSystemReceiver>()) {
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
    std::erase_if(_segments, [&](const Segment& s) { return s.end >= 0.0 && s.end + life <= _clock; });
    std::erase_if(_bursts, [&](const Burst& b) { return b.time + life <= _clock; });
}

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
    if (_playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() { StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear, false); }

void ParticleSystem::Update() { Simulate(_unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace Engine
