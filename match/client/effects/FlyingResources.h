#pragma once
// One flight of received resources: the icons are particles of this object's particle system
// flying into a collider on the end target; each collision is an arrival. The first arrival
// raises FirstCurrencyReachedTarget, arrivals sparkle and click at most every
// `_delayBetweenEndingEmission` seconds, and when the particle system stops (or, at the
// latest, 4 s after the start) the end target goes, LastCurrencyReachedTarget is raised and
// the instance destroys itself `_delayAfterLastParticleDestroy` seconds later. Destroying it
// from outside raises only Destroyed. Game time throughout.
#include <string>

#include "contracts/ui/FlyingResources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Text.h"
#include "shell/ui/effects/NotificationAnimation.h"

namespace Ruvo::Match::Effects {

class FlyingResources : public Ruvo::UI::FlyingResources, public Engine::IParticleSystemReceiver {
public:
    enum class EmissionAmount { Small = 0, Large = 1 };

    static constexpr float FailSafeSeconds = 4.0f;

    // ---- set on the template ----
    Engine::Handle<Ruvo::UI::NotificationAnimation> _notificationAnimation;
    Engine::Handle<Engine::UI::Text> _textCount;
    Engine::Handle<Engine::ParticleSystem> _endParticleSystemEffect;
    Engine::Handle<Engine::GameObject> _particleEndTarget;
    float _delayBetweenEndingEmission = 0.5f;
    float _delayAfterLastParticleDestroy = 0.5f;
    Engine::AnimationCurve _emissionCurve;
    Engine::Audio::AudioClipPtr _singleCoin;
    Engine::Audio::AudioClipPtr _smallAmountOfResourcesSound;
    float _smallAmountPercent = 0.05f;
    Engine::Audio::AudioClipPtr _largeAmountOfResourcesSound;

    void Awake() override;
    void OnDestroy() override;

    void Activate(int currencyCount, int emissionCount, const glm::vec3& startPosition,
                  const glm::vec3& targetPosition) override;
    void Destroy() override;
    void SetEmissionAmountState(int maxAmount, int currencyCount);

    void OnParticleSystemStopped(Engine::ParticleSystem& system) override;
    void OnParticleCollision(Engine::ParticleSystem& system, Engine::GameObject& other) override;

    EmissionAmount CurrentEmissionAmount() const { return _emissionAmount; }
    bool IsDestroyed() const { return _isDestroyed; }
    // Arrival clicks played so far (for the screens that wait on them, and tests).
    int ArrivalClicks() const { return _arrivalClicks; }

private:
    void SetUpParticles(int emissionCount);
    void EndFlight();
    // Stops and clears the particles and drops the arrival listeners.
    void LetGo();
    void PlayUiSound(const Engine::Audio::AudioClipPtr& clip);
    Engine::Routine FailSafe();
    Engine::Routine DestroyLater(float seconds);

    EmissionAmount _emissionAmount = EmissionAmount::Small;
    Engine::Handle<Engine::ParticleSystem> _particleSystem;
    bool _isfirstParticleReachedTarget = false;
    double _nextParticleTimer = 0.0;
    bool _isDestroyed = false;
    bool _flightEnded = false;
    Engine::RoutineHandle _destroyEffectFailSafe{};
    bool _failSafePending = false;
    int _arrivalClicks = 0;
};

}  // namespace Ruvo::Match::Effects
