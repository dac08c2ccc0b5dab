#pragma once
// A breakable piece of the arena (wall, grass, fence, trash can, buff wall). Its id is its index
// in the arena's list of destructibles, the same on the authority and every client, so only
// destruction and HP-state changes travel over the network.
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "contracts/match/MatchTeamIds.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "match/arena/IColliderController.h"
#include "contracts/arena/ArenaForBots.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/ReceiverKinds.h"

namespace Engine::Physics {
class Collider;
}

namespace Ruvo::Match {

class HpVisualStatesDisplayer;

enum class DestructibleType : int { Wall = 0, Grass = 1, Fence = 2, TrashCan = 3, BuffWall = 4 };

// The hit rules tell it apart (IDestructibleReceiver): bouncers, obstacles and what damages it.
class Destructible : public Engine::Component,
                     public IDamageReceiver,
                     public IDestructibleReceiver,
                     public IColliderController,
                     public IBuffWall {
public:
    static constexpr int NO_DESTRUCTIBLE_ID = -1;

    // ---- layout ----
    DestructibleType _type = DestructibleType::Wall;
    int _effectType = 0;
    int _maxHP = 1;
    bool _takesRegularDamage = false;
    bool _isProjectileObstacle = false;
    bool _isProjectileBouncer = false;
    Engine::GameObject* _normalState = nullptr;
    std::vector<Engine::Physics::Collider*> _collidersOnNormalState;
    std::vector<Engine::Component*> _behavioursOnNormalState;
    Engine::GameObject* _destructedState = nullptr;
    std::vector<Engine::Physics::Collider*> _collidersOnDestructedState;
    std::vector<Engine::Component*> _behavioursOnDestructedState;
    HpVisualStatesDisplayer* _visualStateDisplayer = nullptr;
    bool _useShakeEffectOnHit = true;
    float _shakeAmount = 0.25f;
    float _shakeTime = 0.25f;
    int _shakeStrength = 50;
    std::string _destructionSfx;

    using DestroyedListener = std::function<void(Destructible&)>;
    using HpListener = std::function<void(int)>;

    DestructibleType Type() const { return _type; }
    int EffectType() const { return _effectType; }
    int32_t HPMax() const override { return _maxHP; }
    int32_t HP() const override { return _hp; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _onHpChanged; }
    bool TakesRegularDamage() const override { return _takesRegularDamage; }
    bool IsProjectileBouncer() const override { return _isProjectileBouncer; }
    bool IsDestructibleProjectileObstacle() const override { return _isProjectileObstacle; }
    int DestructibleId() const override { return _destructibleId; }
    bool IsDestructed() const { return _isDestructed; }
    int Id() const { return _destructibleId; }
    HpVisualStatesDisplayer* VisualStateDisplayer() const { return _visualStateDisplayer; }
    bool CollidersActivationAllowed() const { return _collidersActivationAllowed; }

    bool IsAlive() const override { return _hp > 0; }
    int TeamId() const override { return MatchTeamIds::ENVIRONMENT_TEAM_ID; }
    bool IsProjectileObstacle() const override { return _isProjectileObstacle && _hp > 0; }
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }

    // ---- bots (buff walls): the weight through the bots' helper, reduced inside the storm
    float HpRatio() const override { return _maxHP > 0 ? static_cast<float>(_hp) / static_cast<float>(_maxHP) : 0.0f; }
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) override;
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return Position(); }

    // Damage resolution's entry (authority): a hit of the record's damage and duration.
    void TakeDamage(const DamageData& damage) override { TakeHit(damage.Damage, static_cast<float>(damage.Duration)); }

    // Subscriptions return an id for removal.
    int AddAuthorityDestroyedListener(DestroyedListener listener);
    void RemoveAuthorityDestroyedListener(int id);
    int AddHpChangedListener(HpListener listener);
    void RemoveHpChangedListener(int id);

    // A hit of `damage` lasting `duration` seconds (damage over time when >= 1). `deliverOverTime`
    // takes the whole hit when the destructible has a damage-over-time resolver; a destructible
    // without one (full HP 1) takes the whole damage at once.
    void TakeHit(int damage, float duration);
    std::function<bool(int damage, float duration)> _deliverOverTime;

    void ClientDestroyed(bool wasDestroyedBeforeReconnect);
    void ClientShake(const glm::vec3& direction);
    void Restore();
    void RefreshState();
    void AuthorityInit();
    void ClientInit();
    void AllowCollidersActivation() override;
    void DenyCollidersActivation() override;
    void AssignId(int destructibleId) { _destructibleId = destructibleId; }
    void ClientSetHp(int hp) { _hp = hp; }
    void ClientRaiseHpChanged(int hp);
    void AuthorityDestroyed();

    // Counts of presentation work done (sounds and effects), for the client side's reports.
    int ClientDestructionEffectsShown() const { return _destructionEffectsShown; }
    int ClientDestructionSoundsPlayed() const { return _destructionSoundsPlayed; }
    // Hit shakes started, and whether one runs now (the normal state's position shakes).
    int ClientShakesStarted() const { return _shakesStarted; }
    bool IsShaking() const { return _activeShakeTween.IsActive(); }

    // Set on the manager: told when the HP moves while a displayer is present (id, hp before).
    std::function<void(int id, int hpBefore)> _hpModified;

    void Awake() override;
    void OnDestroy() override;

private:
    bool IsOnScreen() const;

    bool _isDestructed = false;
    int _destructibleId = NO_DESTRUCTIBLE_ID;
    int _hp = 1;
    bool _collidersActivationAllowed = true;
    int _nextListenerId = 1;
    std::vector<std::pair<int, DestroyedListener>> _authorityDestroyed;
    HpChangedEvent _onHpChanged;
    int _destructionEffectsShown = 0;
    int _destructionSoundsPlayed = 0;
    int _shakesStarted = 0;
    Engine::Tween _activeShakeTween;
};

}  // namespace Ruvo::Match
