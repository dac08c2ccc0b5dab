/*
 * Keeps the replicated speed and its top value consistent on the authority and mirrors them as an
 * effect and an event on clients. Bind hooks up visibility, then EntityAttached sets the starting
 * top speed and registers the state callbacks. A host has both roles and gets both sets of
 * callbacks. The stored values are raw; the match multiplier is applied only when they are read
 * through Speed and MaxMoveSpeed.
 */
#include "match/players/PlayerSpeedManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "match/core/MatchService.h"
#include "match/core/data/RuvanData.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerVisibilityManager.h"

namespace Ruvo::Match {

namespace {
constexpr const char* ClientCallError = "Called by client, but why?";
}

// The visibility manager must already be reachable from the player here, or the effect will not
// follow visibility changes.
void PlayerSpeedManager::Bind(Player& player) {
    _player = &player;
    if (MatchService::EnvironmentHasClient()) {
        if (PlayerVisibilityManager* visibility = player.VisibilityManager())
            visibility->VisibilityChanged.Add([this](bool isVisible) { SetEnabledSpeedEffect(isVisible); });
    }
}

void PlayerSpeedManager::EntityAttached() {
    if (MatchService::EnvironmentHasAuthority()) {
        if (PlayerLifeManager* life = _player->LifeManager())
            life->AuthorityPlayerDied.Add([this](Player*) { AuthorityPlayerDiedCallback(); });
        // Set before the Speed callback is registered, so the cap has a real top speed to compare
        // with.
        _player->State().SetSpeedMax(AuthorityDefaultMaxMoveSpeed());
        _player->State().AddCallback("Speed", [this] { AuthorityOnSpeedChanged(); });
        if (MatchService::EnvironmentIsAuthorityOnly() && _speedEffect) {
            Engine::World::RequestDestroy(_speedEffect);
            _speedEffect = nullptr;
        }
    }
    if (MatchService::EnvironmentHasClient()) {
        _player->State().AddCallback("SpeedMax", [this] { ClientSpeedMaxChangedCallback(); });
        _player->State().AddCallback("Speed", [this] { ClientSpeedChangedCallback(); });
    }
}

float PlayerSpeedManager::Speed() const { return _player->State().GetSpeed() * MatchRules::MatchSpeedMultiplier(); }

float PlayerSpeedManager::MaxMoveSpeed() const {
    return _player->State().GetSpeedMax() * MatchRules::MatchSpeedMultiplier();
}

// Computed once and then cached, with 0 meaning not computed yet. Without character data it
// returns 0 and tries again on the next call. A move speed of 5 with a 10 percent bonus gives 5 +
// 5 * 10 / 100 = 5.5.
float PlayerSpeedManager::AuthorityDefaultMaxMoveSpeed() {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error(ClientCallError);
        return 0.0f;
    }
    if (_defaultMoveSpeed == 0.0f && _player->RuvanData()) {
        const float speed = _player->RuvanData()->MoveSpeed();
        _defaultMoveSpeed =
            speed + speed * static_cast<float>(_player->AuthorityRuvanLevelEconomy().speed_bonus_pct) / 100.0f;
    }
    return _defaultMoveSpeed;
}

// The comparison is with the character's base move speed, before any level bonus.
bool PlayerSpeedManager::AuthorityHasSpeedBoost() const {
    return _player->RuvanData() && _player->State().GetSpeedMax() > _player->RuvanData()->MoveSpeed();
}

// The modification is added to the default, not to the current top speed, so boosts replace each
// other. With a default of 5.5, two calls of +2 both give 7.5, and the second restarts the
// duration.
void PlayerSpeedManager::AuthorityModifySpeed(float modification, float duration) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error(ClientCallError);
        return;
    }
    _player->State().SetSpeedMax(AuthorityDefaultMaxMoveSpeed() + modification);
    // A timer left running from an earlier boost would end the new one too soon.
    if (_speedModificationRoutine.Valid()) StopRoutine(_speedModificationRoutine);
    _speedModificationRoutine = StartRoutine(SpeedModificationRoutine(duration));
}

Engine::Routine PlayerSpeedManager::SpeedModificationRoutine(float duration) {
    co_await Engine::WaitForSeconds{duration};
    _player->State().SetSpeedMax(AuthorityDefaultMaxMoveSpeed());
}

void PlayerSpeedManager::SetSpeed(float speed) { _player->State().SetSpeed(speed); }

// Death ends a running modification at once, so the player does not keep it until the timer runs
// out.
void PlayerSpeedManager::AuthorityPlayerDiedCallback() {
    if (!_speedModificationRoutine.Valid()) return;
    StopRoutine(_speedModificationRoutine);
    _speedModificationRoutine = {};
    _player->State().SetSpeedMax(AuthorityDefaultMaxMoveSpeed());
}

void PlayerSpeedManager::AuthorityOnSpeedChanged() {
    Net::IPlayer state = _player->State();
    const float capped = std::min(state.GetSpeedMax(), state.GetSpeed());
    // Writes only when the cap changes something; this runs from the Speed callback itself, so an
    // unconditional write would touch the same field on each change.
    if (capped != state.GetSpeed()) state.SetSpeed(capped);
}

// Becoming visible brings the effect back only if the top speed is still above the base speed.
void PlayerSpeedManager::SetEnabledSpeedEffect(bool isEnabled) {
    const bool boosted = _player->RuvanData() && _player->State().GetSpeedMax() > _player->RuvanData()->MoveSpeed();
    ShowSpeedEffect(isEnabled && boosted);
}

void PlayerSpeedManager::ClientSpeedMaxChangedCallback() {
    if (!_player || !_player->RuvanData()) return;
    const float speedMax = _player->State().GetSpeedMax();
    // Skips notifications that carry an unchanged value, leaving the effect as visibility last set
    // it.
    if (speedMax == _clientLastSpeedMax) return;
    _clientLastSpeedMax = speedMax;
    PlayerVisibilityManager* visibility = _player->VisibilityManager();
    // A boosted player that is hidden shows no effect, which would otherwise give its place away.
    ShowSpeedEffect(speedMax > _player->RuvanData()->MoveSpeed() && visibility && visibility->IsVisible());
}

void PlayerSpeedManager::ClientSpeedChangedCallback() {
    if (_player && _player->IsAttached()) ClientOnSpeedChanged.Invoke(_player->State().GetSpeed());
}

void PlayerSpeedManager::ShowSpeedEffect(bool shown) {
    // The flag is kept even when there is no effect object, so IsSpeedEffectActive still answers
    // there.
    _isSpeedEffectActive = shown;
    if (_speedEffect) _speedEffect->SetActive(shown);
}

}  // namespace Ruvo::Match
