#pragma once
// The one place where attacks are born, numbered and announced. On the authority it allots
// attack ids and groups, creates each projectile's attack object and tells the clients when an
// attack was created, bounced and ended; on a client it turns those three events into attack
// visuals, skips attacks that are off screen at both ends, holds bounces that arrive before
// their attack and ends attacks whose end never comes. In local play the authority calls the
// client operations directly.
//
// Attack ids wrap at 10000, as the wire carries them: the authority allots them modulo 10000,
// and a client that hears of an id again treats it as a new attack (its ignore flag is
// dropped and an attack still shown under it is ended first).
#include <cstdint>
#include <map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "match/net/schema/GlobalEventListener.h"
#include "match/net/schema/SchemaLimits.h"
#include "match/players/combat/AttackEventData.h"

namespace Engine::Net {
class NetEntity;
class NetworkLayer;
}  // namespace Engine::Net

namespace Ruvo::Match {

class AuthorityAttackObject;
class IDamageDealer;

class AttackEventsManager : public Net::GlobalEventListener {
public:
    struct PendingBounceData {
        int32_t Id = 0;
        glm::vec3 BouncePosition{0.0f};
        glm::vec3 AimPosition{0.0f};
        int32_t BounceCount = 0;
    };

    // Raised on the authority for the announced projectile of each trigger pull.
    Engine::CallbackList<const AttackEventData&> OnAuthorityAttackCreated;

    // The match's manager (the last one awake), or null.
    static AttackEventsManager* Current() { return _current.Get(); }
    // Becomes the current one (a process that runs two sides of a match, as whole-match tests
    // do, switches between them).
    void MakeCurrent() { _current = Engine::Handle<AttackEventsManager>(this); }

    void Awake() override;
    void OnDestroy() override;
    // The layer whose events this manager sends and hears; null: none (local play, tests).
    void BindLayer(Engine::Net::NetworkLayer* layer);

    // ---- authority ----
    static int32_t AuthorityAttackGroupStarted();
    void AuthorityAttackCreated(const AttackEventData& data);
    void AuthorityAttackEnded(int32_t id, const glm::vec3& position, bool didHit, int32_t hitDestructibleId);
    void AuthoritySendAttackBouncedEvent(const AuthorityAttackObject& attack, const Engine::Transform& attackTransform,
                                         float distanceLeft, int32_t bounceCount);

    // ---- client ----
    void OnEvent(Net::AttackCreated& event) override;
    void OnEvent(Net::AttackEnded& event) override;
    void OnEvent(Net::AttackBounced& event) override;
    void ClientCreateAttack(int32_t id, Engine::Net::NetEntity* shooter, const glm::vec3& spawn, const glm::vec3& aim,
                            const glm::quat& rotation, const glm::vec3& deviation, bool isSuperShot,
                            int32_t spawnServerFrame);
    void ClientAttackEnded(int32_t id, const glm::vec3& position, bool didHit, int32_t hitDestructibleId);
    void ClientAttackBounced(int32_t id, const glm::vec3& aim, const glm::vec3& bounce, int32_t count);
    void ClientFailsafeDestroy(int32_t id, const glm::vec3& position);

    // ---- what tests and the bots read ----
    static int32_t NextAttackId() { return _authorityAttackObjectHighestId; }
    // Tests of the wrap: the id the next attack gets (taken modulo 10000).
    static void SetNextAttackIdForTesting(int32_t id) { _authorityAttackObjectHighestId = WrapAttackId(id); }
    size_t ClientAttackCount() const { return _clientAttackObjects.size(); }
    bool ClientIsIgnored(int32_t id) const;
    AuthorityAttackObject* ClientAttack(int32_t id) const;
    size_t ClientPendingBounceCount() const { return _clientPendingBounceData.size(); }
    // Process start: the counters begin at id 0 and group 1 again.
    static void ResetForTesting();

private:
    static int32_t WrapAttackId(int32_t id) { return ((id % Net::Limits::AttackIdCount) + Net::Limits::AttackIdCount) % Net::Limits::AttackIdCount; }
    bool SendsEvents() const;
    void ClientEndAndForget(int32_t id, const glm::vec3& position, bool didHit, int32_t hitDestructibleId);

    static inline int32_t _authorityAttackObjectHighestId = 0;
    static inline int32_t _authorityAttackGroupHighestId = 0;
    static inline Engine::Handle<AttackEventsManager> _current;

    std::vector<PendingBounceData> _clientPendingBounceData;
    std::map<int32_t, Engine::Handle<AuthorityAttackObject>> _clientAttackObjects;
    std::map<int32_t, bool> _clientAttackIgnores;
    Engine::Net::NetworkLayer* _layer = nullptr;
};

}  // namespace Ruvo::Match
