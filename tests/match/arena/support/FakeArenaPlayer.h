/*
 * Stands in for a player in arena tests, without movement, combat or AI behind it. A test creates
 * one with Make, changes its public fields directly and hands it to the logic, whose interface
 * calls read those same fields, so a change counts from the next call on. Questions that the arena
 * tests have no field for get fixed, neutral answers. A player is a human until a test points its
 * brain field at a bot brain.
 */
#pragma once
// A player entity as the arena's logic sees it: position, life, team, currency and surface,
// set by the test.
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Object.h"

namespace Ruvo::Match::Testing {

// A bot brain that only carries a genome.
struct FakeBotBrain : IBotBrainActivator, IBotBrain {
    // This object is both the activator and the brain it hands out, so a test that changes the
    // genome here changes what Genom() returns.
    BotGenom genom;
    void SetBotBrain(bool) override {}
    bool IsBot() const override { return true; }
    // The interface asks for a mutable brain from a const method, hence the cast. Do not declare a
    // FakeBotBrain const and then write through this pointer.
    IBotBrain* BotBrain() const override { return const_cast<FakeBotBrain*>(this); }
    const BotGenom& Genom() const override { return genom; }
    float Difficulty01() override { return 1.0f; }
};

// It is a real engine component as well as an IBotPlayer, so logic that needs a game object or a
// component gets a genuine one.
class FakeArenaPlayer : public Engine::Component, public IBotPlayer {
public:
    int id = 1, team = 0, currency = 0, buffs = 0, keys = 0;
    bool alive = true, attached = true, npc = false, canCollect = true, superFull = false, speedBoost = false,
         teleporting = false;
    // Compared with the surface of a pickup, so a player on 1 does not reach coins on a roof with
    // surface 2.
    uint32_t surface = 1;
    // A bot's brain (none: a human).
    IBotBrainActivator* brain = nullptr;
    // The one source for all the position queries below. It is separate from the game object's
    // transform: SetPosition changes this field and leaves the transform alone.
    glm::vec3 position{0.0f};
    std::string name = "Player";

    int TeamId() const override { return team; }
    bool IsAttached() const override { return attached; }
    float GetAIWeight(IBotPlayer&, bool, bool) override { return 0.0f; }
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return position; }
    int Id() const override { return id; }
    std::string PlayerName() const override { return name; }
    const std::string& RuvanName() const override { return name; }
    bool IsNPC() const override { return npc; }
    bool IsAlive() const override { return alive; }
    bool IsInvincible() const override { return false; }
    bool IsInvulnerable() const override { return false; }
    bool IsTeleporting() const override { return teleporting; }
    bool IsLocalPlayerInLocalPlay() const override { return false; }
    // Health follows the alive flag and has no value in between, so a test kills a player by
    // clearing that flag.
    int HP() const override { return alive ? 100 : 0; }
    int HPMax() const override { return 100; }
    bool HumanPlayerTournamentEntryLevelSet() const override { return false; }
    int HumanPlayerTournamentEntryLevel() const override { return 0; }
    uint32_t AuthorityCurrentSurfaceArea() const override { return surface; }
    float GetHitRadius() const override { return 0.5f; }
    Engine::GameObject& PlayerObject() override { return GetGameObject(); }
    glm::vec3 Position() const override { return position; }
    void SetPosition(glm::vec3 p) override { position = p; }
    glm::vec3 Forward() const override { return {0, 0, 1}; }
    void SetRotation(const glm::quat&) override {}
    // GLM's constructor takes w first, so this is the identity rotation, which agrees with the
    // fixed forward of +z.
    glm::quat Rotation() const override { return glm::quat(1, 0, 0, 0); }
    BotProjectileInfo RegularProjectile() const override { return {}; }
    BotProjectileInfo SuperProjectile() const override { return {}; }
    float RegularProjectileDangerRange() const override { return 0.0f; }
    bool CanFireRegularShot() const override { return false; }
    bool CanFireSuperShot() const override { return false; }
    bool IsSuperChargebarFull() const override { return superFull; }
    int ShotsLeft() const override { return 0; }
    glm::vec3 GetShootingAimPosition(bool, int, glm::vec3 t, glm::vec3, float) const override { return t; }
    void AuthorityTryToAttackAndNotify(glm::vec3, bool) override {}
    glm::vec3 Velocity() const override { return glm::vec3(0.0f); }
    float MaxMoveSpeed() const override { return 5.0f; }
    void SetSpeed(float) override {}
    bool CanCollectPickups() const override { return canCollect; }
    int BuffPickups() const override { return buffs; }
    int Keys() const override { return keys; }
    // A dead player reports 0 unless the caller passes false: with currency 5 and alive off,
    // Currency() is 0 and Currency(false) is 5. Tests that read the field itself see the raw
    // amount.
    int Currency(bool zeroIfDead = true) const override { return zeroIfDead && !alive ? 0 : currency; }
    bool HasSpeedBoost() const override { return speedBoost; }
    // The last seen and the estimated positions are both the true one, so this fake cannot show a
    // searcher being misled.
    glm::vec3 AuthorityGetLastSeenPosition(int) const override { return position; }
    glm::vec3 AuthorityGetEstimatedPosition(int) const override { return position; }
    bool AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(const IBotPlayer&) const override { return false; }
    IBotBrainActivator* BotBrainActivator() const override { return brain; }
    // These three helpers are absent, so logic under test with this player has to cope with null.
    IPlayerNavigator* Navigator() const override { return nullptr; }
    IPlayerTargetsManager* TargetsManager() const override { return nullptr; }
    IPlayerAIWeightResolver* AIWeightResolver() const override { return nullptr; }

    static FakeArenaPlayer* Make(int id, glm::vec3 position, int team = 0) {
        // The component is attached before its fields are set, so code that runs during
        // AddComponent sees the defaults, such as id 1. The component belongs to its game object,
        // and callers must not delete it.
        auto* p = Engine::GameObject::Create("Player" + std::to_string(id))->AddComponent<FakeArenaPlayer>();
        p->id = id;
        p->position = position;
        p->team = team;
        return p;
    }
};

}  // namespace Ruvo::Match::Testing
