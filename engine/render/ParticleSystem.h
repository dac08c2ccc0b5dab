#pragma once
// A particle system as a component: play, pause, stop and clear, continuous emission at a
// rate over time plus bursts, and the particles' life, modelled as counts (no particle is
// simulated step by step).
//
// What a particle looks like follows from its birth alone, so the drawing can ask for the
// live ones at any time (CollectParticles): each is born at the system's position (particles
// move with their system), flies out in a direction drawn from the seed and its birth at the
// start speed, lives a lifetime drawn between the start lifetime's bounds, and over that life
// goes from the start size and colour to those times the end size factor and end colour
// (linearly: an end colour of alpha 0 fades it out). The sprite (a texture registry key) is
// what each particle shows, tinted by its colour; without one a particle is a square of it.
//
// A played system emits for Duration seconds (for ever when looping); each particle lives
// StartLifetimeMax seconds. It keeps "playing" until it has stopped emitting and its last
// particle has died; then it is stopped and the IParticleSystemReceiver components on its
// object hear OnParticleSystemStopped. It runs on game time (or unscaled time) in its Update,
// and only while its object is active: deactivating the object stops and clears it (without
// the stopped notice); activating it plays it again when PlayOnAwake is set.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace Engine {

class ParticleSystem;

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class IParticleSystemReceiver {
public:
    virtual ~IParticleSystemReceiver() = default;
    virtual void OnParticleSystemStopped(ParticleSystem& /*system*/) {}
    virtual void OnParticleCollision(ParticleSystem& /*system*/, GameObject& /*other*/) {}
};

// A live particle as drawn: world position, size (the side of its camera-facing square),
// rotation about the view axis (radians), colour, and its age and lifetime in seconds.
struct Particle {
    glm::vec3 position{0.0f};
    float size = 1.0f;
    float rotation = 0.0f;
    glm::vec4 color{1.0f};
    float age = 0.0f;
    float lifetime = 0.0f;
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    // Every particle system that exists (in no particular order), for the drawing.
    static const std::vector<ParticleSystem*>& All();

    // ---- main settings ----
    float Duration() const { return _duration; }
    void SetDuration(float seconds);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    float StartLifetimeMin() const { return _lifetimeMin; }
    float StartLifetimeMax() const { return _lifetimeMax; }
    void SetStartLifetime(float seconds) { SetStartLifetime(seconds, seconds); }
    void SetStartLifetime(float min, float max);
    // Radians about each axis.
    glm::vec3 StartRotation() const { return _startRotation; }
    void SetStartRotation(const glm::vec3& radians) { _startRotation = radians; }
    bool UseUnscaledTime() const { return _unscaled; }
    void SetUseUnscaledTime(bool unscaled) { _unscaled = unscaled; }
    uint32_t RandomSeed() const { return _seed; }
    void SetRandomSeed(uint32_t seed) { _seed = seed; }
    bool UseAutoRandomSeed() const { return _autoSeed; }
    void SetUseAutoRandomSeed(bool autoSeed) { _autoSeed = autoSeed; }
    // Units a second.
    float StartSpeed() const { return _startSpeed; }
    void SetStartSpeed(float speed) { _startSpeed = std::max(0.0f, speed); }
    float StartSize() const { return _startSize; }
    void SetStartSize(float size) { _startSize = std::max(0.0f, size); }
    glm::vec4 StartColor() const { return _startColor; }
    void SetStartColor(const glm::vec4& color) { _startColor = color; }

    // ---- over the lifetime ----
    // The size at the end of a particle's life as a factor of its start size (1: unchanged).
    float EndSizeFactor() const { return _endSize; }
    void SetEndSizeFactor(float factor) { _endSize = std::max(0.0f, factor); }
    // The colour at the end of a particle's life as a factor of its start colour (white:
    // unchanged; alpha 0: fades out).
    glm::vec4 EndColor() const { return _endColor; }
    void SetEndColor(const glm::vec4& color) { _endColor = color; }

    // ---- look ----
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }

    // ---- emission ----
    bool EmissionEnabled() const { return _emissionEnabled; }
    void SetEmissionEnabled(bool enabled);
    float RateOverTime() const { return _rate; }
    void SetRateOverTime(float particlesPerSecond);

    // ---- control (withChildren: also the particle systems on active objects below) ----
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes the live particles; emission goes on.
    void Clear(bool withChildren = true);
    // `count` particles now, playing or not.
    void Emit(int count);
    // Advances the system by `seconds` (its Update does this every frame).
    void Simulate(float seconds);
    // Stands in for the physics of particle collisions: tells the receivers on this object.
    void NotifyParticleCollision(GameObject& other);

    // ---- state ----
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    bool IsStopped() const { return !_playing && !_paused; }
    bool IsEmitting() const { return _emitting && !_paused; }
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const;
    // Appends the live particles now (at most ParticleCount()).
    void CollectParticles(std::vector<Particle>& out) const;
    // Seconds into the current cycle.
    float Time() const { return static_cast<float>(_time); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // `since` is the start (time) less the start of the cycle it began in: with the seed it
    // picks the particles' draws, so a system played again with one seed repeats itself.
    struct Segment {
        double start;
        double end;  // negative while open
        float rate;
        double since;
    };
    struct Burst {
        double time;
        int count;
        double since;
    };
    template <class F>
    void ForChildren(bool withChildren, F&& f);
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior, bool notify);
    void OpenSegment();
    void CloseSegment(double at);
    void Prune();
    double CountAt(double now) const;
    void FinishIfDone(bool notify);
    void NotifyStopped();

    float _duration = 5.0f;
    bool _loop = true;
    bool _playOnAwake = true;
    float _lifetimeMin = 5.0f;
    float _lifetimeMax = 5.0f;
    glm::vec3 _startRotation{0.0f};
    bool _unscaled = false;
    uint32_t _seed = 0;
    bool _autoSeed = true;
    bool _emissionEnabled = true;
    float _rate = 10.0f;
    float _startSpeed = 5.0f;
    float _startSize = 1.0f;
    glm::vec4 _startColor{1.0f};
    float _endSize = 1.0f;
    glm::vec4 _endColor{1.0f};
    std::string _sprite;
    size_t _registryIndex = 0;

    bool _playing = false;
    bool _paused = false;
    bool _emitting = false;
    double _clock = 0.0;  // particle time: runs while not paused
    double _time = 0.0;   // playback time of the current cycle
    double _cycleStart = 0.0;  // particle time the current cycle began at
    std::vector<Segment> _segments;
    std::vector<Burst> _bursts;
};

}  // namespace Engine
