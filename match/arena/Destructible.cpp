/*
 * Runs a breakable piece from intact to destructed. On the authority, TakeHit lowers the HP and,
 * at zero, tells the listeners and then calls AuthorityDestroyed. On a client, the separate Client
 * calls apply the destruction, the HP and the shake. Both sides share RefreshState, which derives
 * the active objects, colliders and behaviours from the destructed flag and the colliders'
 * permission, so it must run after either of them changes.
 */
#include "match/arena/Destructible.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "contracts/bots/BotContracts.h"

#include "engine/audio/ClipRegistry.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/game/sound/SoundManager.h"
#include "engine/physics/Collider.h"
#include "match/arena/DestructionEffects.h"
#include "match/arena/HpVisualStatesDisplayer.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match {

void Destructible::Awake() {
    // The authority has its colliders on from the start; a client without authority keeps them off
    // until AllowCollidersActivation is called.
    _collidersActivationAllowed = MatchService::EnvironmentHasAuthority();
    _isDestructed = false;
    _hp = _maxHP;
    RefreshState();
    if (MatchService::EnvironmentHasAuthority()) AuthorityInit();
    if (MatchService::EnvironmentHasClient()) ClientInit();
}

// Ids count up from 1 and are not reused, so a stale id cannot remove someone else's listener.
int Destructible::AddAuthorityDestroyedListener(DestroyedListener listener) {
    const int id = _nextListenerId++;
    _authorityDestroyed.emplace_back(id, std::move(listener));
    return id;
}

void Destructible::RemoveAuthorityDestroyedListener(int id) {
    std::erase_if(_authorityDestroyed, [id](const auto& entry) { return entry.first == id; });
}

// The id comes from the HP event and not from _nextListenerId, so it may equal the id of a
// destroyed listener; each must go to its own Remove method.
int Destructible::AddHpChangedListener(HpListener listener) {
    return static_cast<int>(_onHpChanged.Add([listener = std::move(listener)](const int32_t& hp) { listener(hp); }));
}

void Destructible::RemoveHpChangedListener(int id) { _onHpChanged.Remove(static_cast<Engine::CallbackId>(id)); }

void Destructible::AuthorityInit() {
    // Buff walls (full HP above 1) take damage over time through the combat side's resolver,
    // installed into _deliverOverTime by whoever owns that resolver.
}

void Destructible::ClientInit() {
    if (_visualStateDisplayer) {
        // Set before Activate, because the displayer is given access to this value through the
        // callbacks below.
        _hp = _isDestructed ? 0 : _maxHP;
        _visualStateDisplayer->Activate(
            HpVisualStatesDisplayer::Owner{[this] { return _hp; }, [this] { return _maxHP; },
                                           [this](HpListener l) { return AddHpChangedListener(std::move(l)); },
                                           [this](int id) { RemoveHpChangedListener(id); }},
            0);
    }
}

// Colliders need both the permission and the matching state: while destructed and allowed, only
// the destructed set is on; while denied, both sets are off. Behaviours ignore the permission and
// are switched only where there is authority. Null entries are skipped.
void Destructible::RefreshState() {
    const bool hasAuthority = MatchService::EnvironmentHasAuthority();
    if (_normalState) _normalState->SetActive(!_isDestructed);
    for (auto* collider : _collidersOnNormalState)
        if (collider) collider->SetEnabled(_collidersActivationAllowed && !_isDestructed);
    if (hasAuthority)
        for (auto* behaviour : _behavioursOnNormalState)
            if (behaviour) behaviour->SetEnabled(!_isDestructed);
    if (_destructedState) _destructedState->SetActive(_isDestructed);
    for (auto* collider : _collidersOnDestructedState)
        if (collider) collider->SetEnabled(_collidersActivationAllowed && _isDestructed);
    if (hasAuthority)
        for (auto* behaviour : _behavioursOnDestructedState)
            if (behaviour) behaviour->SetEnabled(_isDestructed);
}

void Destructible::TakeHit(int damage, float duration) {
    const int hpBefore = _hp;
    // A piece already at zero ignores further hits, so the listeners are not told twice.
    if (_hp <= 0) return;
    if (_takesRegularDamage) {
        // A destructible without a damage-over-time resolver (full HP 1) takes such a hit at once.
        if (duration >= 1.0f && _deliverOverTime && _deliverOverTime(damage, duration)) return;
        // Clamped at zero: 30 HP hit for 50 gives 0 and goes on to the destruction, while 100 hit
        // for 30 gives 70 and returns below.
        _hp = std::max(0, _hp - damage);
        // Called after the HP has changed, so the receiver can compare the old value with the new
        // one.
        if (_visualStateDisplayer && _hpModified) _hpModified(_destructibleId, hpBefore);
        if (_hp > 0) return;
    } else {
        // Without regular damage, a single hit destroys the piece whatever its damage or duration.
        _hp = 0;
    }
    // Without authority the HP drops but the piece still looks intact; the visible change comes
    // through ClientDestroyed.
    if (!MatchService::EnvironmentHasAuthority()) return;
    // Listeners run while the destructible still reads as intact.
    auto listeners = _authorityDestroyed;
    // The loop runs over a copy, so a listener may add or remove subscriptions. One removed during
    // the loop is still called this time.
    for (auto& [id, listener] : listeners) listener(*this);
    AuthorityDestroyed();
}

void Destructible::AuthorityDestroyed() {
    _isDestructed = true;
    _hp = 0;
    RefreshState();
}

void Destructible::OnDestroy() {
    // The tween's completion callback captures this object, so it must not outlive it.
    if (_activeShakeTween.IsActive()) _activeShakeTween.Kill();
}

// With a displayer its rendering state decides; without one, an active normal state is enough,
// whether or not a camera sees it.
bool Destructible::IsOnScreen() const {
    return _visualStateDisplayer ? _visualStateDisplayer->IsRendering() : (_normalState && _normalState->ActiveInHierarchy());
}

void Destructible::ClientDestroyed(bool wasDestroyedBeforeReconnect) {
    // Must be read before RefreshState, which hides the normal state and would make a piece
    // without a displayer count as off screen.
    const bool wasOnScreen = IsOnScreen();
    _isDestructed = true;
    RefreshState();
    // A piece destroyed before a reconnect just takes its final state, with no sound or effect.
    if (wasDestroyedBeforeReconnect) return;
    if (!_destructionSfx.empty()) {
        ++_destructionSoundsPlayed;
        if (auto* sound = ::SoundManager::Instance())
            sound->PlayEnvironmentSfx(Engine::Audio::ClipRegistry::Find(_destructionSfx), GetTransform().Position(),
                                      ::SoundManager::PlayPriority::Low);
    }
    // The sound above plays for pieces off screen too; the visual effect does not.
    if (!wasOnScreen) return;
    ++_destructionEffectsShown;
    InstantiateDestructionEffect(_effectType, GetTransform().Position(), &GetGameObject());
}

// The normal state shakes along the hit's flat direction; one shake at a time, and only where
// it can be seen.
void Destructible::ClientShake(const glm::vec3& direction) {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("ClientShake called by authority, but why?");
        return;
    }
    if (_activeShakeTween.IsActive() || !_useShakeEffectOnHit || !_normalState || !IsOnScreen()) return;
    glm::vec3 flat(direction.x, 0.0f, direction.z);
    const float length = glm::length(flat);
    // A nearly vertical hit leaves no flat direction, and dividing by its length would give a
    // useless vector.
    if (length < 1e-6f) return;
    ++_shakesStarted;
    // The flat direction is normalised, so the hit's strength does not matter: (3, 5, 4) flattens
    // to length 5, and with an amount of 0.25 the shake is (0.15, 0, 0.2).
    _activeShakeTween = Engine::TransformTweens::ShakeLocalPosition(_normalState->GetTransform(), _shakeTime,
                                                                    flat / length * _shakeAmount, _shakeStrength, 90.0f,
                                                                    false, true);
    _activeShakeTween.OnComplete([this] { _activeShakeTween = Engine::Tween(); });
}

// Tells the listeners but does not store the value; ClientSetHp stores it but tells nobody.
void Destructible::ClientRaiseHpChanged(int hp) { _onHpChanged.Invoke(hp); }

// Returns to full HP and the normal state without telling the HP or destroyed listeners. The
// colliders' permission stays as it was.
void Destructible::Restore() {
    _isDestructed = false;
    _hp = _maxHP;
    RefreshState();
}

void Destructible::AllowCollidersActivation() {
    // ClientCollidersManager repeats this call at each update for cells near the player, so an
    // unchanged permission skips the refresh.
    if (_collidersActivationAllowed) return;
    _collidersActivationAllowed = true;
    RefreshState();
}

void Destructible::DenyCollidersActivation() {
    if (!_collidersActivationAllowed) return;
    _collidersActivationAllowed = false;
    RefreshState();
}

float Destructible::GetAIWeight(IBotPlayer& searcher, bool /*isFriendly*/, bool forceSameSurfaceLayer) {
    // The flag is logged as an error but does not change the result.
    if (forceSameSurfaceLayer) Engine::Log::Error("Should not check surface layer mask of destructible");
    if (!IsAlive()) return 0.0f;
    const float weight = BotHooks::GetWeightOfArenaCrateOrBuffWall(searcher, *this, AdjacentEntityKind::BuffWall, false, HpRatio());
    // The storm takes its share off the weight: 10 with a ratio of 0.25 becomes 7.5. The result
    // does not go below zero.
    return std::max(0.0f, weight - weight * BotHooks::GetWeightReductionRatio01ForEntityInStorm(Position()));
}

}  // namespace Ruvo::Match
