#pragma once
// A capturable turret of territory control over its replicated state: enemies shoot it down;
// at 0 HP the last shooter's team takes it, it stays invulnerable for 5 s and drops one
// HpAndDamage1 or Speed1 pickup, then it is back at full HP. Authority writes the state;
// stepped by its owner with the game time for the invulnerability.
#include <functional>

#include "contracts/arena/ArenaForBots.h"
#include "engine/core/Object.h"
#include "match/arena/ArenaTimers.h"
#include "match/arena/pickups/PickupRecords.h"
#include "match/net/schema/ReplicatedStates.h"
#include "match/players/combat/IDamageReceiver.h"

namespace Ruvo::Match {

class TerritoryController : public Engine::Component, public IDamageReceiver, public ITerritoryController {
public:
    static constexpr float INVULNERABILITY_DURATION = 5.0f;

    // Authority: the state at attach (neutral, full HP, damageable).
    void AttachAuthority(Engine::Net::NetState& state, int turretHp);
    // Client: reads the state (no writes).
    void AttachClient(Engine::Net::NetState& state) { _state.emplace(state); }

    void AuthoritySetInitialTeamId(int teamId);
    void AuthoritySetVulnerable();
    void Update(double gameTime);

    // Raised with (previous, new) team on every change of holder.
    std::function<void(int, int)> AuthorityOnTeamIdChanged;
    // The capture drop (source Base, one pickup at the controller).
    std::function<void(const PickupBurstRequest&)> CreatePickups;
    // 0 or 1, drawn from the match's random source.
    std::function<int()> DrawZeroOrOne;

    // ---- IDamageReceiver / IEntityHp
    bool IsAlive() const override { return HP() > 0; }
    int TeamId() const override { return _state ? _state->GetTeamId() : -1; }
    bool IsProjectileObstacle() const override { return true; }
    void TakeDamage(const DamageData& damage) override;
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }
    int32_t HP() const override { return _state ? _state->GetHp() : 0; }
    int32_t HPMax() const override { return _state ? _state->GetHpMax() : 0; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _hpChanged; }

    // ---- bots
    bool CanTakeDamage() const override { return _state && _state->GetCanTakeDamage(); }
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) override;
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return Position(); }

private:
    std::optional<Net::ITerritoryController> _state;
    HpChangedEvent _hpChanged;
    bool _authority = false;
    float _invulnerabilityDuration = INVULNERABILITY_DURATION;
    ArenaTimers _timers;
    double _now = 0.0;
};

// Counts the controllers each team holds and, every second of the fight, adds them to the
// team's score.
class TerritoryControlManager {
public:
    struct TeamStatus {
        int Territories = 0;
        int Score = 0;
    };

    // Subscribes to every controller and counts the initial holders.
    void Initialize(const std::vector<TerritoryController*>& controllers);
    // Scores once per second after the fight started, until the match ended.
    void Update(double gameTime, bool fightStarted, bool matchEnded);
    void AuthorityTeamIdChangedCallback(int lastTeamId, int newTeamId);

    const std::map<int, TeamStatus>& TeamsStatus() const { return _teamsStatus; }
    std::function<void(int teamId, int score)> AuthoritySetScore;
    std::function<void()> OnTeamsStatusUpdate;

    // The controllers in range, nearest first, without those that cannot take damage and, when
    // asked, those the searcher's team holds.
    static std::vector<TerritoryController*> FilterInRange(const std::vector<TerritoryController*>& found, bool enemyOnly,
                                                          int searcherTeamId);

private:
    void AddTerritoryToTeam(int teamId);
    std::map<int, TeamStatus> _teamsStatus;
    bool _scoring = false;
    double _nextTick = 0.0;
};

}  // namespace Ruvo::Match
