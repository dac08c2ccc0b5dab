#pragma once
// The arena's unarmed robots. The authority keeps them as plain objects, numbers every creation
// (respawns included) with ids 1..1023 that wrap past 1023 and skip live robots, brings a broken
// robot back at its origin 3 s later with a new id, and tells the clients with three events
// (local play: direct calls). Each client shows its own copies; creations that arrive before
// its assets are loaded wait, and a destruction of a waiting creation removes it.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "contracts/match/MatchTeamIds.h"
#include "engine/core/Object.h"
#include "match/arena/NonePlayerEntityIds.h"
#include "match/core/data/ArenaContentData.h"
#include "match/players/combat/IDamageReceiver.h"

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class AuthorityNonePlayerArenaEntity : public Engine::Component, public IDamageReceiver {
public:
    static constexpr float BodyHeight = 2.0f;

    // Also gives the robot its body: an upright capsule of the type's collider radius on the
    // non-player entities' layer, which shots and the target searches meet.
    void Initialize(int id, const Data::NonePlayerArenaEntityData& data, const glm::vec3& origin, float originYaw);

    std::function<void(AuthorityNonePlayerArenaEntity&)> OnDestroyed;
    std::function<void(AuthorityNonePlayerArenaEntity&)> OnHpChanged;
    // DamageUtils.AuthorityDamageDealtToTarget, the damage-over-time resolver and life steal.
    std::function<void(const DamageData&)> DamageDealtToTarget;
    std::function<void(const DamageData&)> TakeDOTDamage;
    std::function<void(const DamageData&, int dealt)> ApplyLifeSteal;

    int Id() const { return _id; }
    Data::NonePlayerArenaEntityType Type() const { return _type; }
    glm::vec3 OriginPosition() const { return _originPosition; }
    float OriginYaw() const { return _originYaw; }

    bool IsAlive() const override { return _hp > 0; }
    int TeamId() const override { return MatchTeamIds::ENVIRONMENT_TEAM_ID; }
    bool IsProjectileObstacle() const override { return true; }
    void TakeDamage(const DamageData& damage) override;
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }
    int32_t HP() const override { return _hp; }
    int32_t HPMax() const override { return _hpMax; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _hpChanged; }

private:
    HpChangedEvent _hpChanged;
    int _id = 0, _hp = 0, _hpMax = 0;
    Data::NonePlayerArenaEntityType _type = Data::NonePlayerArenaEntityType::SmallUnarmedRobot1;
    glm::vec3 _originPosition{0.0f};
    float _originYaw = 0.0f;
};

// The client's copy of a robot (hit points and type; the model is the presentation's).
struct ClientNonePlayerArenaEntity {
    int Id = 0;
    Data::NonePlayerArenaEntityType Type{};
    int Hp = 0, HpMax = 0;
    glm::vec3 Position{0.0f};
    float Yaw = 0.0f;
};

class INonePlayerEntitiesLink {
public:
    virtual ~INonePlayerEntitiesLink() = default;
    // `connection` null: every client.
    virtual void Created(const Engine::Net::Connection* connection, int id, Data::NonePlayerArenaEntityType type, int hp,
                         int hpMax, const glm::vec3& position, float yaw) = 0;
    virtual void HpUpdate(int id, int hp) = 0;
    virtual void Destroyed(int id) = 0;
};

class NonePlayerArenaEntitiesManager {
public:
    static constexpr float TEMP_RESPAWN_DELAY = 3.0f;
    static constexpr float CLIENT_MIN_TIME_SINCE_START_FOR_RESPAWN_EFFECT = 1.0f;

    struct SpawnPoint {
        Data::NonePlayerArenaEntityType Type{};
        glm::vec3 Position{0.0f};
        float Yaw = 0.0f;
    };

    // `link` null in local play: the client half is called directly.
    NonePlayerArenaEntitiesManager(const std::map<Data::NonePlayerArenaEntityType, Data::NonePlayerArenaEntityData>& data,
                                   INonePlayerEntitiesLink* link)
        : _data(data), _link(link) {}
    ~NonePlayerArenaEntitiesManager();

    // ---- authority
    void InitAuthority(const std::vector<SpawnPoint>& points, double now);
    AuthorityNonePlayerArenaEntity* AuthorityCreateEntity(Data::NonePlayerArenaEntityType type, const glm::vec3& position,
                                                          float yaw);
    // Respawns that are due (each fixed step).
    void AuthorityHandleRespawns(double now);
    void AuthoritySendAllEntitiesToPlayer(const Engine::Net::Connection* connection);
    const std::map<int, AuthorityNonePlayerArenaEntity*>& AuthorityEntities() const { return _authorityEntities; }
    // The nearest authority robot whose body touches the sphere of `distance` round the search
    // position (at the target searches' height), in sight when `forceLOS`; none without one.
    AuthorityNonePlayerArenaEntity* GetClosestEntity(const glm::vec3& searchPosition, float distance, bool forceLOS) const;

    // ---- client
    void StartClient(double now) { _clientStartTime = now; }
    void InitClient(double now);
    void ClientCreateEntity(int id, Data::NonePlayerArenaEntityType type, int hp, int hpMax, const glm::vec3& position,
                            float yaw, double now, bool basicAssetsLoaded);
    void ClientUpdateEntityHp(int id, int hp);
    void ClientDestroyEntity(int id);
    const std::map<int, ClientNonePlayerArenaEntity>& ClientEntities() const { return _clientEntities; }
    size_t ClientPendingCreations() const { return _clientPendingCreationData.size(); }

    // Presentation: a respawn effect where a robot appears after the first second; shake and
    // damage number on a hit; the destroyed effect.
    std::function<void(const ClientNonePlayerArenaEntity&)> ClientRespawnEffect;
    std::function<void(const ClientNonePlayerArenaEntity&, int damage)> ClientDamageText;
    std::function<void(const ClientNonePlayerArenaEntity&)> ClientDestroyedEffect;
    // Hooks given to every authority robot made.
    std::function<void(AuthorityNonePlayerArenaEntity&)> SetUpAuthorityEntity;

private:
    struct PendingRespawnData {
        double RespawnTime;
        Data::NonePlayerArenaEntityType Type;
        glm::vec3 Position;
        float Yaw;
    };
    void AuthorityEntityHpChanged(AuthorityNonePlayerArenaEntity& entity);
    void AuthorityEntityDestroyed(AuthorityNonePlayerArenaEntity& entity);

    const std::map<Data::NonePlayerArenaEntityType, Data::NonePlayerArenaEntityData>& _data;
    INonePlayerEntitiesLink* _link;
    NonePlayerEntityIds _entitiesIdCounter;
    std::map<int, AuthorityNonePlayerArenaEntity*> _authorityEntities;
    std::map<int, ClientNonePlayerArenaEntity> _clientEntities;
    std::deque<PendingRespawnData> _authorityPendingRespawns;
    double _clientStartTime = 0.0;
    double _now = 0.0;
    std::vector<ClientNonePlayerArenaEntity> _clientPendingCreationData;
};

// The guards' starting currency: the total split evenly, the last guard taking the rest.
struct NPCsManagerRules {
    static std::vector<int> CurrencyShares(int totalCurrencyForAllCops, int guards);
    static const char* GuardName(bool isOfficer) { return isOfficer ? "RuvoElite" : "RuvoGuard"; }
};

}  // namespace Ruvo::Match
