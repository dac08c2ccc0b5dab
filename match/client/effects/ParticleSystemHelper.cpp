/*
 * Applies an effect template's decoration options to the transforms and particle systems it lists.
 * Awake does the set-up and starts the tweens; after that, when _playOnEnable is set, OnDisable
 * pauses them and OnEnable resumes them and draws a new particle seed. Null list entries are
 * skipped throughout.
 */
#include "match/client/effects/ParticleSystemHelper.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TransformTweens.h"
#include "foundation/game/ui/TweenKiller.h"
#include "foundation/pemrik/GlobalRandom.h"

namespace Ruvo::Effects {

namespace {

// As the upper bound is exclusive, the largest seed is 2147483646, and no draw is negative when it
// is cast to unsigned.
constexpr int MAX_SEED = 2147483647;  // exclusive

// Ties the tween to the object it moves by adding a killer component there. Each call adds its
// own, so a transform that both rotates and hovers carries two.
void KillWithObject(Engine::Transform& transform, const Engine::Tween& tween) {
    auto* killer = transform.Owner().AddComponent<Ruvo::Utils::TweenKiller>();
    killer->SetTweenToKill(tween);
}

}  // namespace

void ParticleSystemHelper::RandomizeYaw() {
    const float yaw = Pemrik::Utils::GlobalRandom::Range(0.0f, 360.0f);
    // One yaw is drawn for the whole list, so the listed parts turn by the same angle. Multiplying
    // on the right turns each about its own Y axis and keeps its existing rotation.
    const glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    for (Engine::Transform* transform : _transformsToRandomRotate)
        if (transform) transform->SetLocalRotation(transform->LocalRotation() * turn);
    // Clearing the flag makes this a one-time turn; otherwise each enable would add another yaw on
    // top.
    _randomizeLocalYRotation = false;
}

void ParticleSystemHelper::SeedParticles() {
    _lastSeed = static_cast<uint32_t>(Pemrik::Utils::GlobalRandom::Range(0, MAX_SEED));
    for (Engine::ParticleSystem* system : _particleSystemsToSeed) {
        if (!system) continue;
        // Old particles are cleared and the system stopped before the seed changes, so that the
        // replay starts entirely from the new seed.
        system->Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        system->SetUseAutoRandomSeed(false);
        system->SetRandomSeed(_lastSeed);
        system->Play();
    }
}

void ParticleSystemHelper::Awake() {
    _awake = true;
    if (_randomizeLocalYRotation) RandomizeYaw();
    if (_loopRotation) {
        for (Engine::Transform* transform : _transformsToLoopRotate) {
            if (!transform) continue;
            // Each one-second loop adds _rotationSpeed to where the last one ended, so (0, 90, 0)
            // makes a full turn in four seconds. Linear easing keeps the speed even across the
            // loop joins.
            Engine::Tween tween = Engine::TransformTweens::LocalRotate(*transform, _rotationSpeed, 1.0f,
                                                                       Engine::RotateMode::LocalAxisAdd)
                                      .SetLoops(-1, Engine::LoopType::Incremental)
                                      .SetEase(Engine::Ease::Linear);
            KillWithObject(*transform, tween);
        }
    }
    if (_hover) {
        for (Engine::Transform* transform : _transformsToHover) {
            if (!transform) continue;
            // Yoyo plays the move there and back, so a _hoverSpeed of 1 gives a two-second cycle.
            Engine::Tween tween = Engine::TransformTweens::LocalMove(*transform, _hoverOffset, _hoverSpeed)
                                      .SetLoops(-1, Engine::LoopType::Yoyo)
                                      .SetEase(Engine::Ease::InOutSine);
            KillWithObject(*transform, tween);
        }
    }
    if (_generateRandomSeed) SeedParticles();
    if (_arrange) {
        // The shorter list sets the limit: with three transforms and two positions, the third
        // transform stays where it is.
        for (size_t i = 0; i < _transformsToArrange.size() && i < _arrangementPositions.size(); ++i) {
            Engine::Transform* transform = _transformsToArrange[i];
            if (!transform) continue;
            transform->SetLocalPosition(glm::vec3(0.0f));
            KillWithObject(*transform, Engine::TransformTweens::LocalMove(*transform, _arrangementPositions[i], _arrangeSpeed));
        }
    }
}

void ParticleSystemHelper::ForTweenedTransforms(void (*action)(Engine::Transform&)) const {
    auto each = [action](const std::vector<Engine::Transform*>& list) {
        for (Engine::Transform* transform : list)
            if (transform) action(*transform);
    };
    if (_loopRotation) each(_transformsToLoopRotate);
    if (_hover) each(_transformsToHover);
    if (_arrange) each(_transformsToArrange);
}

void ParticleSystemHelper::OnEnable() {
    // Before Awake there are no tweens to resume, and the set-up there makes the first draws
    // itself.
    if (!_playOnEnable || !_awake) return;
    ForTweenedTransforms([](Engine::Transform& t) { Engine::Tween::PlayTweensOf(t); });
    if (_randomizeLocalYRotation) RandomizeYaw();
    if (_generateRandomSeed) SeedParticles();
}

void ParticleSystemHelper::OnDisable() {
    if (!_playOnEnable) return;
    ForTweenedTransforms([](Engine::Transform& t) { Engine::Tween::PauseTweensOf(t); });
}

// Goes through the lists whatever the options say now, so tweens are also ended if an option was
// switched off after Awake.
void ParticleSystemHelper::OnDestroy() {
    auto kill = [](const std::vector<Engine::Transform*>& list) {
        for (Engine::Transform* transform : list)
            if (transform) Engine::Tween::KillTweensOf(*transform);
    };
    kill(_transformsToLoopRotate);
    kill(_transformsToHover);
    kill(_transformsToArrange);
}

}  // namespace Ruvo::Effects
