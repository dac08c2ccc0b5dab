#pragma once
// A player's hit points and alive flag. On the authority it applies damage, heals, refills,
// regenerates HP in ticks, raises and clears the invincibility flag, decides death and announces
// it; on clients it turns HP changes into presentation and tells the player entities manager
// when a player dies or comes back. The values live in the replicated state.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/game/CallbackList.h"
#include "match/players/combat/DamageData.h"

namespace Engine {
class ParticleSystem;
}

namespace Ruvo::Match {

class Player;
class DamageOverTimeResolver;

class PlayerLifeManager : public Engine::Component {
public:
    // Template values.
    float _lowHpRatio = 0.5f;
    float _criticalHpRatio = 0.2f;
    // Played when a visible player is healed (clients; none on the dedicated server).
    Engine::ParticleSystem* _healingEffect = nullptr;
    int _healingBurst = 0;
    int HealingEffectsPlayed() const { return _healingEffectsPlayed; }

    // Authority: the argument is the killer, or null.
    Infrastructure::CallbackList<Player*> AuthorityPlayerDied;
    // Client: the argument is this player.
    Infrastructure::CallbackList<Player&> ClientPlayerDied;

    void Bind(Player& player) { _player = &player; }
    void PlayerEntityAttached();
    void InitStats(int healthBonusPercent);
    void TakeDamage(const DamageData& damage);
    bool AuthorityCanTakeDamage(bool ignoreInvincibility) const;
    void Heal(int hp);
    void IncreaseHPMax(int hpAddon);
    void AuthorityRefillHp();
    void ActivateInvincibility();
    void DeactivateInvincibility();
    void ResetHealthRecovery();
    void Die(Player* shooter);
    void ChargeSuperShotFromTakingDamageIfNeeded(const DamageData& damage);
    void ActivateLocalHPTracker();
    bool LocalHPTrackerRunning() const { return _activateLocalHPTracker.IsRunning(); }
    DamageOverTimeResolver* DotResolver() const { return _dotResolver; }
    // Full HP for a bonus percent: MaxHealth + round-half-even(bonus x MaxHealth / 100).
    static int FullHp(int maxHealth, int healthBonusPercent);

    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    int _healingEffectsPlayed = 0;
    void ClientOnHpChanged();
    void ClientBasicAssetsLoadedCallback();
    Engine::Routine LocalHPTrackerRoutine();

    Player* _player = nullptr;
    bool _clientLastIsAliveState = false;
    bool _clientIsWaitingForRespawn = false;
    Engine::RoutineHandle _activateLocalHPTracker;
    double _nextRecoveryTickTime = 0.0;
    bool _didOnDestroy = false;
    int _lastHp = 0;
    int _lastHpMax = 0;
    DamageOverTimeResolver* _dotResolver = nullptr;
    bool _clientCallbacksRegistered = false;
};

}  // namespace Ruvo::Match
