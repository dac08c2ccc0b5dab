/*
 * Runs one flight of resource icons from launch to self-destruction. Activate sizes the burst,
 * starts a fail-safe timer and places the start and end points. Particle collisions then report
 * arrivals, while the particle system's stop or the timer leads to EndFlight, whichever comes
 * first. EndFlight schedules Destroy after a short delay, and flags keep the ending and the
 * Destroyed event from happening twice.
 */
#include "match/client/effects/FlyingResources.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "foundation/game/sound/SoundManager.h"

namespace Ruvo::Match::Effects {

void FlyingResources::Awake() { _particleSystem = Engine::Handle<Engine::ParticleSystem>(GetComponent<Engine::ParticleSystem>()); }

void FlyingResources::Activate(int currencyCount, int emissionCount, const glm::vec3& startPosition,
                               const glm::vec3& targetPosition) {
    SetUpParticles(emissionCount);
    PlayUiSound(_emissionAmount == EmissionAmount::Large ? _largeAmountOfResourcesSound : _smallAmountOfResourcesSound);
    // An earlier activation's timer must go first, or it would end the new flight before its own
    // four seconds are up.
    if (_failSafePending) Engine::Routines::Stop(_destroyEffectFailSafe);
    _failSafePending = true;
    _destroyEffectFailSafe = Engine::Routines::Start(FailSafe(), this);
    _isfirstParticleReachedTarget = false;
    _isDestroyed = false;
    _flightEnded = false;
    GetTransform().SetPosition(startPosition);
    if (auto* target = _particleEndTarget.Get()) target->GetTransform().SetPosition(targetPosition);
    if (auto* sparkle = _endParticleSystemEffect.Get()) sparkle->GetTransform().SetPosition(targetPosition);
    if (currencyCount > 0 && _notificationAnimation.Get()) {
        if (auto* label = _textCount.Get()) label->SetText("+" + std::to_string(currencyCount));
        _notificationAnimation->Animate();
    }
}

// The emission count is capped at the time of the curve's last key, and the curve turns the result
// into an icon count. With a linear curve from 0 to 20, a count of 50 gives 20 icons. At 5 percent
// the threshold is 1, so the amount is Large. An empty curve caps the count at 0.
void FlyingResources::SetUpParticles(int emissionCount) {
    auto* system = _particleSystem.Get();
    if (!system) system = GetComponent<Engine::ParticleSystem>();
    if (!system) return;
    _particleSystem = Engine::Handle<Engine::ParticleSystem>(system);
    system->Clear(true);
    const auto& keys = _emissionCurve.Keys();
    const int largest = keys.empty() ? 0 : static_cast<int>(keys.back().time);
    const int n = std::min(emissionCount, largest);
    const int icons = static_cast<int>(_emissionCurve.Evaluate(static_cast<float>(n)));
    _emissionAmount =
        _smallAmountPercent * static_cast<float>(largest) <= static_cast<float>(icons) ? EmissionAmount::Large
                                                                                       : EmissionAmount::Small;
    const float duration = system->Duration();
    // Spreads the icons over the system's duration, plus one per second so that the rate stays
    // above zero. For example, 20 icons over 0.6 s give about 34.3 per second.
    system->SetRateOverTime((duration > 0.0f ? static_cast<float>(icons) / duration : 0.0f) + 1.0f);
    system->Play(false);
}

// Uses the same threshold as SetUpParticles but on amounts from the caller: with a maximum of 200
// at 5 percent, 12 is Large and 9 is Small. The next Activate overwrites the result.
void FlyingResources::SetEmissionAmountState(int maxAmount, int currencyCount) {
    _emissionAmount = _smallAmountPercent * static_cast<float>(maxAmount) <= static_cast<float>(currencyCount)
                          ? EmissionAmount::Large
                          : EmissionAmount::Small;
}

void FlyingResources::OnParticleCollision(Engine::ParticleSystem& system, Engine::GameObject&) {
    if (&system != _particleSystem.Get() || _isDestroyed) return;
    if (!_isfirstParticleReachedTarget) {
        _isfirstParticleReachedTarget = true;
        FirstCurrencyReachedTarget.Invoke();
        // Listeners hear of the first arrival once and are then dropped.
        FirstCurrencyReachedTarget.Clear();
    }
    const double now = Engine::Time::GameTime();
    // With a 0.5 s delay, arrivals at 10.0, 10.2 and 10.5 s click at 10.0 and 10.5 only.
    if (now < _nextParticleTimer) return;
    _nextParticleTimer = now + _delayBetweenEndingEmission;
    if (auto* sparkle = _endParticleSystemEffect.Get()) sparkle->Emit(1);
    ++_arrivalClicks;
    PlayUiSound(_singleCoin);
}

void FlyingResources::OnParticleSystemStopped(Engine::ParticleSystem& system) {
    if (&system == _particleSystem.Get()) EndFlight();
}

Engine::Routine FlyingResources::FailSafe() {
    co_await Engine::WaitForSeconds{FailSafeSeconds};
    // Cleared before EndFlight so that it doesn't try to stop the routine it is being called from.
    _failSafePending = false;
    EndFlight();
}

Engine::Routine FlyingResources::DestroyLater(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    Destroy();
}

void FlyingResources::EndFlight() {
    if (_flightEnded || _isDestroyed) return;
    _flightEnded = true;
    if (_failSafePending) {
        _failSafePending = false;
        Engine::Routines::Stop(_destroyEffectFailSafe);
    }
    Engine::Routines::Start(DestroyLater(_delayAfterLastParticleDestroy), this);
    if (auto* target = _particleEndTarget.Get()) target->SetActive(false);
    LastCurrencyReachedTarget.Invoke();
}

void FlyingResources::Destroy() {
    if (_isDestroyed) return;
    // Set before Destroyed is raised, so a listener that calls Destroy again returns at once and
    // OnDestroy doesn't raise the event a second time.
    _isDestroyed = true;
    Destroyed.Invoke(this);
    LetGo();
    Engine::Destroy(&GetGameObject());
}

// Covers an object removed without a call to Destroy: listeners still get Destroyed, but not
// LastCurrencyReachedTarget.
void FlyingResources::OnDestroy() {
    if (!_isDestroyed) {
        _isDestroyed = true;
        Destroyed.Invoke(this);
    }
    LetGo();
}

void FlyingResources::LetGo() {
    if (auto* system = _particleSystem.Get()) {
        system->Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        system->Clear(true);
    }
    FirstCurrencyReachedTarget.Clear();
    LastCurrencyReachedTarget.Clear();
}

void FlyingResources::PlayUiSound(const Engine::Audio::AudioClipPtr& clip) {
    if (!clip) return;
    if (auto* sound = SoundManager::Instance()) sound->PlayUISfx(clip);
}

}  // namespace Ruvo::Match::Effects
