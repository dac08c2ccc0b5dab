/*
 * Keeps hit points, death and recovery on the authority and turns the replicated results into
 * client presentation. TakeDamage passes lasting damage to the damage-over-time resolver and
 * applies the rest at once, which may end in Die; FixedUpdate regenerates HP once the delay set by
 * the last hit has passed. Clients learn of changes in two ways: the HP callback compares new
 * values with the last ones seen, and Update watches the alive flag for deaths and respawns.
 * InitStats has to fill the state before damage can land, because a player that isn't alive takes
 * none.
 */
#include "match/players/PlayerLifeManager.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ParticleSystem.h"

#include "contracts/match/IPlayerEntitiesManager.h"
#include "contracts/matchclient/IMatchEffectsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetEntity.h"
#include "match/core/MatchService.h"
#include "match/core/data/RuvanData.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"
#include "match/players/PlayerPickupsManager.h"
#include "match/players/PlayerSuperShotChargeManager.h"
#include "match/players/PlayerVisibilityManager.h"
#include "match/players/combat/DamageOverTimeResolver.h"
#include "match/players/combat/DamageUtils.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

namespace {
constexpr const char* LogPrefix = "PlayerLifeManager: ";
using Infrastructure::Weapons::DamageUtils;
}  // namespace

int PlayerLifeManager::FullHp(int maxHealth, int healthBonusPercent) {
    // Single precision from the integer product, the nearest integer with halves to even.
    const float bonus = static_cast<float>(healthBonusPercent * maxHealth) / 100.0f;
    // Halves go to the even neighbour under the default rounding mode: with a maximum of 50, a 5
    // percent bonus is 2.5 and gives 52, while 15 percent is 7.5 and gives 58.
    return maxHealth + static_cast<int>(std::nearbyint(bonus));
}

// A process with both roles runs both branches. The resolver is created once but activated at each
// attach, while the client callbacks are registered a single time, so attaching again doesn't
// double the reactions to an HP change.
void PlayerLifeManager::PlayerEntityAttached() {
    if (MatchService::EnvironmentHasAuthority()) {
        if (!_dotResolver) _dotResolver = GetGameObject().AddComponent<DamageOverTimeResolver>();
        _dotResolver->Activate(*_player);
    }
    if (MatchService::EnvironmentHasClient() && !_clientCallbacksRegistered) {
        _clientCallbacksRegistered = true;
        _player->State().AddCallback("HP", [this] { ClientOnHpChanged(); });
        // The assets callback may run after this component is gone, so it holds a handle and
        // checks it instead of capturing the raw pointer.
        Engine::Handle<PlayerLifeManager> self(this);
        MatchService::ClientRegisterForBasicAssetsLoaded([self] {
            if (PlayerLifeManager* life = self.Get()) life->ClientBasicAssetsLoadedCallback();
        });
    }
}

void PlayerLifeManager::InitStats(int healthBonusPercent) {
    const ::Ruvo::Data::RuvanData* character = _player->RuvanData();
    if (!character) return;
    const int full = FullHp(character->MaxHealth(), healthBonusPercent);
    Net::IPlayer state = _player->State();
    state.SetIsAlive(true);
    state.SetHPMax(full);
    state.SetHP(full);
}

bool PlayerLifeManager::AuthorityCanTakeDamage(bool ignoreInvincibility) const {
    Net::IPlayer state = _player->State();
    if (!state.GetIsAlive()) return false;
    if (state.GetHP() <= 0) return false;
    if (!ignoreInvincibility && state.GetIsInvincible()) return false;
    if (MatchService::MatchEnded()) return false;
    return true;
}

void PlayerLifeManager::TakeDamage(const DamageData& damage) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error("TakeDamage called by client, but why?");
        return;
    }
    if (!AuthorityCanTakeDamage(damage.IgnoreInvincibility)) return;
    // Lasting damage leaves here before any HP, charge, coin or recovery step; the resolver takes
    // it over.
    if (damage.Duration >= 1) {
        if (_dotResolver) _dotResolver->TakeDOTDamage(damage);
        return;
    }
    ChargeSuperShotFromTakingDamageIfNeeded(damage);
    Net::IPlayer state = _player->State();
    const int hp = state.GetHP();
    // Caps the loss at what is left: 50 damage on 30 HP applies 30 and leaves 0. Life steal is
    // given the capped 30, while the currency drop below counts the full 50.
    const int applied = std::min(hp, damage.Damage);
    state.SetHP(hp - applied);
    DamageUtils::AuthorityApplyLifeSteal(damage, applied, *_player);
    // Die runs further down, so the flag is still set for a lethal hit and that hit can shake
    // coins loose too.
    if (state.GetIsAlive()) {
        if (PlayerPickupsManager* pickups = _player->PickupsManager()) pickups->ResolveCurrencyDrop(damage.Damage);
    }
    ResetHealthRecovery();
    // Gives null when there is no dealer or the dealer isn't a Player; Die passes that null on to
    // its listeners.
    Player* killer = dynamic_cast<Player*>(damage.DamageDealer);
    if (state.GetHP() <= 0) Die(killer);
}

void PlayerLifeManager::ChargeSuperShotFromTakingDamageIfNeeded(const DamageData& damage) {
    const ::Ruvo::Data::RuvanData* character = _player->RuvanData();
    if (!character || character->SuperChargeRateFromTakingDamage() == 0.0f || !damage.DamageDealer ||
        damage.Damage == 0)
        return;
    const float base = static_cast<float>(DamageUtils::AuthorityGetOriginalDamageWithoutBonuses(damage));
    // Rounds up, so a small hit still charges something: a rate of 0.5 on 25 original damage is
    // 12.5 and adds 13.
    const int bonus = static_cast<int>(std::ceil(character->SuperChargeRateFromTakingDamage() * base));
    if (PlayerSuperShotChargeManager* charge = _player->SupershotChargeManager())
        charge->AuthorityFillSuperShotChargeBar(bonus);
}

void PlayerLifeManager::Heal(int hp) {
    if (MatchService::EnvironmentIsClientOnly() || !_player->IsAlive()) return;
    Net::IPlayer state = _player->State();
    state.SetHP(std::clamp(state.GetHP() + hp, 0, _player->HPMax()));
}

void PlayerLifeManager::IncreaseHPMax(int hpAddon) {
    if (MatchService::EnvironmentIsClientOnly() || !_player->IsAlive()) return;
    Net::IPlayer state = _player->State();
    // The maximum has to rise before the heal, which clamps to it. A player at 60 of 100 given 20
    // ends at 80 of 120; in the other order a player at full HP would gain nothing.
    state.SetHPMax(state.GetHPMax() + hpAddon);
    Heal(hpAddon);
}

// Unlike Heal, this doesn't ask whether the player is alive.
void PlayerLifeManager::AuthorityRefillHp() {
    if (MatchService::EnvironmentIsClientOnly()) return;
    Net::IPlayer state = _player->State();
    state.SetHP(state.GetHPMax());
}

void PlayerLifeManager::ActivateInvincibility() {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error("ActivateInvinsibility called by client, but why?");
        return;
    }
    _player->State().SetIsInvincible(true);
}

void PlayerLifeManager::DeactivateInvincibility() {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error("DeactivateInvinsibility called by client, but why?");
        return;
    }
    if (!_player || !_player->Entity()) return;
    _player->State().SetIsInvincible(false);
}

// Each hit applied directly calls this, so regeneration starts only after a full delay without
// such damage. Missing character data counts as no delay.
void PlayerLifeManager::ResetHealthRecovery() {
    const ::Ruvo::Data::RuvanData* character = _player->RuvanData();
    _nextRecoveryTickTime = MatchClock::Now() + (character ? character->RecoveryDelay() : 0.0f);
}

void PlayerLifeManager::Die(Player* shooter) {
    Net::IPlayer state = _player->State();
    // A second call for the same death stops here, so it is announced once. The flag is cleared
    // before the listeners run, so they already see a dead player.
    if (!state.GetIsAlive()) return;
    state.SetIsAlive(false);
    _player->AuthoritySetDamageOverTime(false);
    AuthorityPlayerDied.Invoke(shooter);
}

void PlayerLifeManager::FixedUpdate() {
    if (!_player || !_player->Entity() || !_player->IsAttached()) return;
    if (!MatchService::IsInMatch()) {
        Engine::Log::Warning(std::string(LogPrefix) + "Match manager is missing on " + GetGameObject().Name() + " (" +
                             std::to_string(GetGameObject().InstanceId()) + ", destroyed " +
                             (_didOnDestroy ? "true" : "false") + "), the component still runs its fixed-step work");
        return;
    }
    if (MatchService::EnvironmentIsClientOnly()) return;
    const ::Ruvo::Data::RuvanData* character = _player->RuvanData();
    Net::IPlayer state = _player->State();
    if (!character || !state.GetIsAlive()) return;
    const double now = MatchClock::Now();
    // Nothing is restored until the clock has passed the scheduled time, whether
    // ResetHealthRecovery or the previous tick set it.
    if (!(_nextRecoveryTickTime < now)) return;
    const int hp = state.GetHP();
    const int max = state.GetHPMax();
    if (hp >= max) return;
    // The last tick adds only what is missing: at 95 of 100 with 10 per tick, HP becomes 100. The
    // next tick is timed from now, so a late step isn't made up for by extra ticks.
    state.SetHP(hp + std::min(max - hp, character->RecoveryHpPerTick()));
    _nextRecoveryTickTime = now + character->RecoveryTickDuration();
}

void PlayerLifeManager::Update() {
    if (!_player || !_player->Entity() || !MatchService::IsInMatch() || MatchService::EnvironmentIsAuthorityOnly())
        return;
    const bool alive = _player->State().GetIsAlive();
    IPlayerEntitiesManager* players = MatchRules::PlayerEntitiesManager();
    // Acts on the change from alive to dead, not on the state, so the manager hears of a death
    // once and not each frame. The remembered flag is updated at the end of this method for that
    // reason.
    if (_clientLastIsAliveState && !alive) {
        if (players) players->ClientPlayerDied(*_player);
        if (MatchRules::IsRespawnMatch()) _clientIsWaitingForRespawn = true;
    }
    // The waiting flag separates a respawn from the first spawn, which also goes from not alive to
    // alive but must not be reported as a return.
    if (_clientIsWaitingForRespawn && !_clientLastIsAliveState && alive) {
        if (players) players->ClientPlayerRespawned(*_player);
        _clientIsWaitingForRespawn = false;
    }
    _clientLastIsAliveState = alive;
}

void PlayerLifeManager::ClientOnHpChanged() {
    if (!MatchService::IsInMatch()) return;
    if (!_player) {
        Engine::Log::Info("Ignoring HP Change on destroyed player object...");
        return;
    }
    Net::IPlayer state = _player->State();
    const int hp = state.GetHP();
    const int hpMax = state.GetHPMax();
    // A previous HP of 0 rules out both the first value received and the refill after a death,
    // neither of which is a heal.
    const bool healed = _lastHp > 0 && _lastHp < hp;
    const bool died = _lastHp > 0 && hp <= 0;
    // IncreaseHPMax raises HP along with the maximum; going from 60 of 100 to 80 of 120 fails this
    // test, so no healing effect plays.
    const bool hpMaxNotRaised = _lastHpMax >= hpMax;
    _lastHp = hp;
    _lastHpMax = hpMax;
    if (died) ClientPlayerDied.Invoke(*_player);
    PlayerVisibilityManager* visibility = _player->VisibilityManager();
    if (healed && hpMaxNotRaised && visibility && visibility->IsVisible()) {
        if (_healingEffect) {
            ++_healingEffectsPlayed;
            _healingEffect->Play();
            if (_healingBurst > 0) _healingEffect->Emit(_healingBurst);
        }
        if (IMatchEffectsManager* effects = IMatchEffectsManager::Instance()) effects->PlayerHealed(*_player);
    }
}

void PlayerLifeManager::ClientBasicAssetsLoadedCallback() {
    if (!MatchRules::IsRespawnMatch() || !_player->Entity()) return;
    // A local player who is already dead at this point may never show Update a change from alive
    // to dead, so the wait for a respawn is set here.
    if (MatchService::IsLocalPlayer(_player) && !_player->State().GetIsAlive()) _clientIsWaitingForRespawn = true;
}

void PlayerLifeManager::ActivateLocalHPTracker() {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("ActivateLocalHPTracker called on server, but why?");
        return;
    }
    if (_activateLocalHPTracker.IsRunning()) {
        Engine::Log::Error("ActivateLocalHPTracker already running");
        return;
    }
    _activateLocalHPTracker = StartRoutine(LocalHPTrackerRoutine());
}

// Runs one pass per frame while the player lives, comparing HP with the previous frame to report
// hits. With the default ratios and a maximum of 100, 40 HP is low, 15 is low and critical, and 50
// counts as enough because the comparison is strict.
Engine::Routine PlayerLifeManager::LocalHPTrackerRoutine() {
    int lastHp = _player->HP();
    while (_player->IsAttached() && _player->IsAlive() && _player->HP() > 0) {
        IMatchEffectsManager* effects = IMatchEffectsManager::Instance();
        if (MatchService::IsInMatch() && effects) {
            const int hp = _player->HP();
            const float max = static_cast<float>(_player->HPMax());
            if (hp < lastHp) effects->PlayerGotHit(*_player);
            if (static_cast<float>(hp) < _lowHpRatio * max)
                effects->PlayerHasLowHP(*_player, static_cast<float>(hp) < _criticalHpRatio * max);
            else
                effects->PlayerHasEnoughHP(*_player);
        }
        lastHp = _player->HP();
        co_await Engine::NextFrame{};
    }
    if (MatchService::IsInMatch()) {
        if (IMatchEffectsManager* effects = IMatchEffectsManager::Instance()) effects->PlayerDied(*_player);
    }
    _activateLocalHPTracker = {};
}

void PlayerLifeManager::OnDestroy() {
    _didOnDestroy = true;
    AuthorityPlayerDied = {};
}

}  // namespace Ruvo::Match
