#pragma once
// One projectile of a match: the shell shared by its authority half (flies it, finds hits,
// reports its end) and its client half (shows it). A process with authority adds the first, a
// process that shows the match the second; in local play both halves sit on every attack
// object and each stays idle on the instance it was not initialised on.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "match/players/combat/AttackEventData.h"

namespace Ruvo::Match {

class ProjectileData;
class AuthorityAttackObjectAuthorityLogic;
class AuthorityAttackObjectClientLogic;
class AttackEventsManager;

class AuthorityAttackObject : public Engine::Component {
public:
    static constexpr float CLIENT_FAILSAFE_DESTORY_TIME_BUFFER = 2.0f;

    void Awake() override;

    void AuthorityInitialize(const AuthorityAttackCreationData& data);
    void ClientInitialize(const ClientAttackCreationData& data);
    void ClientAttackEnded(const glm::vec3& position, bool didHit, int32_t hitDestructibleId);
    void ClientSetBounce(const glm::vec3& bouncePosition, const glm::vec3& aimPosition, int32_t bounceCount);
    void AuthorityActivateAOEOverArea(const AOEOverAreaCreationData& data);
    void DestroyObject();

    int32_t Id() const { return _id; }
    // The events manager that made this attack (its end, bounces and failsafe go back to it).
    void SetEventsManager(AttackEventsManager* manager);
    AttackEventsManager* EventsManager() const;
    AuthorityAttackObjectAuthorityLogic* AuthorityLogic() const { return _authorityLogic; }
    AuthorityAttackObjectClientLogic* ClientLogic() const { return _clientLogic; }
    // Seconds until the failsafe ends a client attack whose end never arrived (0: not started).
    float FailsafeDelay() const { return _failsafeDelay; }

    static float GetArtilleryDistance(const glm::vec3& spawnPosition, const glm::vec3& aimPosition);
    static float GetArtilleryAttackDuration(const glm::vec3& spawnPosition, const glm::vec3& aimPosition,
                                            const ProjectileData& projectile);
    // max(distance / speed, minimal time); a speed of 0 or less takes the minimal time.
    static float ArtilleryAttackDuration(float distance, float speedWithMultiplier, float minimalTime);
    // The longest flight of a projectile plus the 2 s buffer; a speed of 0 or less gives the buffer.
    static float ClientFailsafeDuration(const ProjectileData& projectile);

private:
    Engine::Routine FailsafeRoutine(float seconds);

    AuthorityAttackObjectClientLogic* _clientLogic = nullptr;
    AuthorityAttackObjectAuthorityLogic* _authorityLogic = nullptr;
    int32_t _id = 0;
    float _failsafeDelay = 0.0f;
    Engine::Handle<AttackEventsManager> _eventsManager;
};

}  // namespace Ruvo::Match
