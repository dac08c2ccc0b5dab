#pragma once
// A capturable turret of territory control over its replicated state: enemies shoot it down;
// at 0 HP the last shooter's team takes it, it stays invulnerable for 5 s and drops one
// HpAndDamage1 or Speed1 pickup, then it is back at full HP. Authority writes the state;
// stepped by its owner with the game time for the invulnerability.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "contracts/arena/ArenaForBots.h"
#include "contracts/arena/IArenaManagers.h"
#include "engine/core/Object.h"
#include "match/arena/ArenaTimers.h"
#include "match/arena/pickups/PickupRecords.h"
#include "match/arena/territory/TerritoryPorts.h"
#include "match/net/schema/ReplicatedStates.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/ReceiverKinds.h"

namespace Engine::Net {
class NetEntity;
class NetworkLayer;
}

namespace Ruvo::Match {

class TerritoryControllerSpawnPoint;

// The hit rules tell it apart (ITerritoryControllerReceiver): its holder's shots miss it.
class TerritoryController : public Engine::Component,
                            public IDamageReceiver,
                            public ITerritoryControllerReceiver,
                            public ITerritoryController {
public:
    static constexpr float INVULNERABILITY_DURATION = 5.0f;

    // Authority: the state at attach (neutral, full HP, damageable).
    void AttachAuthority(Engine::Net::NetState& state, int turretHp);
    // Client: reads the state (no writes).
    void AttachClient(Engine::Net::NetState& state) { _state.emplace(state); }
    // The entity left (its state with it): the controller reads neutral and changes nothing.
    void DetachState() {
        _state.reset();
        _authority = false;
    }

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
// team's score. A component made from the processor's template; on a process with authority it
// takes the arena's controllers once the arena is loaded and steps them and itself with the
// game time (host from ArenaHosts; without one it logs and stays idle).
class TerritoryControlManager : public Engine::Component, public ITerritoryControlManager {
public:
    struct TeamStatus {
        int Territories = 0;
        int Score = 0;
    };

    // Every controller built in a process that shows the match (its heads-up display goes on).
    static inline std::function<void(TerritoryController&)> ClientControllerBuilt;

    TerritoryControlManager();
    ~TerritoryControlManager() override;

    // Subscribes to every controller and counts the initial holders.
    void Initialize(const std::vector<TerritoryController*>& controllers);
    // Scores once per second after the fight started, until the match ended.
    void Update(double gameTime, bool fightStarted, bool matchEnded);
    void AuthorityTeamIdChangedCallback(int lastTeamId, int newTeamId);

    const std::map<int, TeamStatus>& TeamsStatusByTeam() const { return _teamsStatus; }
    std::function<void(int teamId, int score)> AuthoritySetScore;
    std::function<void()> OnTeamsStatusUpdate;

    // ---- ITerritoryControlManager
    std::vector<TerritoryTeamStatus> TeamsStatus() const override;
    void AddTeamsStatusUpdateListener(std::function<void()> listener) override;

    // The controllers in range, nearest first, without those that cannot take damage and, when
    // asked, those the searcher's team holds.
    static std::vector<TerritoryController*> FilterInRange(const std::vector<TerritoryController*>& found, bool enemyOnly,
                                                          int searcherTeamId);

    // Uses this host instead of the installed factory's (tests).
    void UseHost(std::unique_ptr<ITerritoryControlHost> host) { _host = std::move(host); }
    const std::vector<TerritoryController*>& Controllers() const { return _controllers; }

    // Installs the controllers' entity set-up on the match's network layer (every process):
    // each arriving controller entity gets its object and component; the authority's copy
    // starts neutral at the turret hit points.
    void InstallEntitySetup();
    // The controller object of an arriving controller entity, on every side: placed where its
    // creation says, the authority's copy neutral at `turretHp`, the client's reading the state.
    static TerritoryController* BuildController(Engine::Net::NetEntity& entity, int turretHp);
    // A client's controllers that arrived before its set-up was installed (the client's
    // processor, and with it this manager, may be made after the arena's entities came) get
    // their objects now; the number built.
    static int BuildArrivedControllers(Engine::Net::NetworkLayer& layer);
    // The controller an entity was built into (null for none or once it left).
    static TerritoryController* ControllerOf(const Engine::Net::NetEntity& entity);
    // The authority's controller for a spawn point (the arena calls it when it indexes the
    // points): network-instantiated at the point's x and z, height 0, holding the point's
    // initial team when it has one. Null without a network layer or a host (logged).
    TerritoryController* AuthorityCreateController(TerritoryControllerSpawnPoint& point);

    void Start() override;
    void Update() override;

private:
    void AddTerritoryToTeam(int teamId);
    void TakeArenaControllers();

    std::map<int, TeamStatus> _teamsStatus;
    std::vector<int> _teamsInFirstHeldOrder;
    std::vector<std::function<void()>> _statusListeners;
    bool _scoring = false;
    double _nextTick = 0.0;
    std::unique_ptr<ITerritoryControlHost> _host;
    std::vector<TerritoryController*> _controllers;
    bool _controllersTaken = false;
    bool _setupInstalled = false;
};

}  // namespace Ruvo::Match
