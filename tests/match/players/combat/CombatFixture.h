/*
 * Builds the scene that the combat tests share, with fakes whose answers are constants or plain
 * fields that a test can set and read. SetUp calls Enter, which clears the static services and
 * installs the masks, manager, event manager and camera; the test then adds shooters, targets and
 * walls and advances time with Frames. An attack starts at a TestWeaponController, which names its
 * Shooter as the dealer, meets colliders picked by layer mask, and ends as DamageData kept in a
 * Target. The services are static and are handed addresses of fixture members, so TearDown clears
 * them before those members are destroyed.
 */
#pragma once
// A match on a manual clock for the combat tests: the match service in a match, one fixed
// step (1/30 s) per frame, the layer masks of a small arena, shooters and targets as plain
// scene objects behind attached network entities.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/players/IMatchPlayer.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/Schema.h"
#include "engine/physics/Collider.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"
#include "match/players/combat/AttackEventsManager.h"
#include "match/players/combat/AuthorityAttackObjectAuthorityLogic.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/WeaponController.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match::Testing {

// These are layer numbers, not masks: colliders take the number itself, and Enter turns it into a
// bit with LayerBit.
inline constexpr int CombatPlayersLayer = 1;
inline constexpr int CombatCratesLayer = 2;
inline constexpr int CombatWallsLayer = 3;
// Serves both as the fixed delta time and as the frame length. The two must stay equal for tests
// to turn seconds into frames, 1 s being 30.
inline constexpr double Step = 1.0 / 30.0;

class FakeProcessor : public IMatchTypeProcessor {
public:
    bool IsProcessorReady() const override { return true; }
    bool IsArenaReady() const override { return true; }
    bool AllClientAssetsLoaded() const override { return true; }
    SpawnPointWorldData GetPlayerSpawnPoint(IPlayer&) override { return {}; }
    float RespawnCooldown() const override { return 3.0f; }
    // A test sets this to true to stop damage while FakeManager::MatchEnded still says false.
    bool endedOrAutoCollecting = false;
    bool AuthorityMatchEndedOrAutoCollecting() const override { return endedOrAutoCollecting; }
};

class FakeLocalPlayer : public IMatchPlayer {
public:
    int team = 1;
    int TeamId() const override { return team; }
    bool IsAttached() const override { return true; }
};

class FakeManager : public Engine::Component, public IMatchManager {
public:
    FakeProcessor processor;
    FakeLocalPlayer local;
    Engine::Component& ManagerComponent() override { return *this; }
    bool MatchEnded() const override { return false; }
    // The interface wants a mutable pointer from a const method. Casting the const away is allowed
    // because the processor member itself is not declared const.
    IMatchTypeProcessor* CurrentProcessor() const override { return const_cast<FakeProcessor*>(&processor); }
    bool IsTeamsMatch() const override { return false; }
    const IMatchPlayer* LocalPlayer() const override { return &local; }
    bool TeamsClientInitialized() const override { return true; }
    bool TeamsAuthorityInitialized() const override { return true; }
    IPlayerEntitiesManager* PlayerEntities() override { return nullptr; }
};

// Every position is on screen except those beyond x = 100.
class FakeCamera : public IMatchCameraManager {
public:
    int shakes = 0;
    // The comparison is strict, so x = 100 itself is already off screen; y and z play no part.
    bool IsPositionInScreenView(const glm::vec3& p) const override { return p.x < 100.0f; }
    // Type 0 is not counted, so shakes holds the number of calls that asked for a nonzero type.
    void ShakeCamera(int shakeType) override { shakes += shakeType != 0 ? 1 : 0; }
    bool IsArenaFlipped() const override { return false; }
    glm::vec3 CameraForward() const override { return {0.0f, -0.8f, 0.6f}; }
    int CurrentTargetPlayerId() const override { return 0; }
};

// Lets a NetEntity be built without a network: control changes and inputs are dropped, and a
// request for a command gets null.
class NullHost : public Engine::Net::IEntityHost {
public:
    void SetController(Engine::Net::NetEntity&, Engine::Net::Connection*) override {}
    void QueueInput(Engine::Net::NetEntity&, Engine::Net::CommandPtr) override {}
    Engine::Net::CommandPtr CreateCommand(uint16_t) override { return nullptr; }
};

// Something that can be hit: records every record it takes.
class Target : public Engine::Component, public IDamageReceiver {
public:
    int team = 2;
    int hp = 1000;
    bool obstacle = true;
    std::vector<DamageData> taken;
    HpChangedEvent changed;
    int32_t HP() const override { return hp; }
    int32_t HPMax() const override { return 1000; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return changed; }
    bool IsAlive() const override { return hp > 0; }
    int TeamId() const override { return team; }
    bool IsProjectileObstacle() const override { return obstacle; }
    // Nothing is clamped, so hp can fall below 0: a hit of 1200 on a fresh target leaves -200, and
    // it no longer counts as alive. The changed event is not raised, so a test has to read the
    // records instead of listening.
    void TakeDamage(const DamageData& d) override {
        taken.push_back(d);
        hp -= d.Damage;
    }
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }
    // Sums the records rather than comparing hp with its starting value, so the result holds
    // whatever hp a test gives the target.
    int TotalDamage() const {
        int sum = 0;
        for (const auto& d : taken) sum += d.Damage;
        return sum;
    }
};

// The shooter: a dealer with a weapon on an object behind a network entity.
class Shooter : public Engine::Component, public IDamageDealer {
public:
    WeaponData weapon;
    int team = 1;
    // Stays null unless a test sets it, because MakeShooter adds no collider.
    Engine::Physics::Collider* collider = nullptr;
    const WeaponData* Weapon() const override { return &weapon; }
    Engine::Physics::Collider* Collider() override { return collider; }
    glm::vec3 Position() const override { return GetTransform().Position(); }
    int TeamId() const override { return team; }
    // The offset points straight up, so turning about the y axis does not move the muzzle: for a
    // shooter at the origin it stays at (0, 1, 0).
    glm::vec3 BulletSpawnPosition(const glm::quat& r) const override { return Position() + r * glm::vec3(0, 1, 0); }
    // One up and one forward, turned with the rotation: a yaw that takes +z to +x puts the spawn
    // point at (1, 1, 0) from the shooter.
    glm::vec3 ArtillerySpawnPosition(const glm::quat& r) const override { return Position() + r * glm::vec3(0, 1, 1); }
};

// A weapon controller whose owner is a Shooter; CanFire is recorded as the replicated flag.
class TestWeaponController : public WeaponController {
public:
    Shooter* shooter = nullptr;
    Engine::Net::NetEntity* entity = nullptr;
    // Holds the last value given to AuthoritySetCanFire, so a test can wait for it before firing
    // again.
    bool canFire = true;
    bool alive = true;
    int reloadsCompleted = 0;
    // At 100 the damage stays as the row gives it: an attack of 100 lands as 100.
    int ratio = 100;
    void AuthorityAttackPerformed() override {}
    void ClientAttackPerformed(bool) override {}
    void AuthoritySetCanFire(bool value) override { canFire = value; }
    bool IsAlive() const override { return alive; }
    Engine::Net::NetEntity* Entity() const override { return entity; }
    void ReloadComplete() override { ++reloadsCompleted; }
    int32_t GetDamageIncreaseRatio(bool) const override { return ratio; }
    void UpdateExtension() override {}
    IDamageDealer* DamageDealer() const override { return shooter; }
};

// A plain single shot for tests to adjust. At speed 30 it moves 1 unit per frame and uses up its
// distance of 10 in ten frames; one round of one projectile makes a single attack per shot.
inline Data::BackendAttacksData Attack() {
    Data::BackendAttacksData row;
    row.attack_id = "test";
    row.speed = 30.0f;
    row.distance = 10.0f;
    row.min_delay_between_attacks = 0.5f;
    row.volume = 0.3f;
    row.rounds = 1;
    row.count_per_round = 1;
    row.damage = 100;
    row.artillery_attack_min_time = 1.0f;
    return row;
}

class CombatTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the other members of the fixture.
    Engine::Testing::TestRuntime rt;
    Core::RuvoLayerMaskSettings masks;
    FakeManager* manager = nullptr;
    FakeCamera camera;
    AttackEventsManager* events = nullptr;
    Engine::Net::StateSchema schema;
    NullHost host;
    // Each entity keeps its address while the vector grows, so references returned by EntityFor
    // stay valid. Being declared after schema and host, the entities are also destroyed before the
    // two objects they were built with.
    std::vector<std::unique_ptr<Engine::Net::NetEntity>> entities;

    void SetUp() override { Enter(MatchEnvironment::AuthorityOnly); }
    // The camera and the masks were handed out by address, so the static holders are cleared here
    // while both still exist. This also keeps static state from reaching the next test.
    void TearDown() override {
        IMatchCameraManager::Install(nullptr);
        MatchService::ResetForTesting();
        AttackEventsManager::ResetForTesting();
        AuthorityAttackObjectAuthorityLogic::ResetLayerMasksForTesting();
    }

    // Starts with the same resets as TearDown, so the chosen environment does not begin on state
    // left from before. The manager is registered only after the service has been initialized.
    void Enter(MatchEnvironment environment) {
        Engine::Time::SetFixedDeltaTime(static_cast<float>(Step));
        MatchService::ResetForTesting();
        AttackEventsManager::ResetForTesting();
        AuthorityAttackObjectAuthorityLogic::ResetLayerMasksForTesting();
        // Filled in before Initialize is given the address, so the service does not start with
        // empty masks.
        masks._playerLayerMask = Engine::Physics::LayerBit(CombatPlayersLayer);
        masks._arenaCrateMask = Engine::Physics::LayerBit(CombatCratesLayer);
        masks._arenaSolidMask = Engine::Physics::LayerBit(CombatWallsLayer);
        // Players, crates and walls can all stop a projectile, while only walls block a regular
        // shot. A collider on some other layer is in none of these masks.
        masks._arenaProjectileObstacleMask = masks._playerLayerMask | masks._arenaCrateMask | masks._arenaSolidMask;
        masks._blockRegularShotMask = masks._arenaSolidMask;
        MatchService::SetEnvironment(environment);
        MatchService::Initialize(&masks);
        manager = Engine::GameObject::Create("MatchManager")->AddComponent<FakeManager>();
        MatchService::RegisterManager(*manager);
        events = Engine::GameObject::Create("AttackEvents")->AddComponent<AttackEventsManager>();
        IMatchCameraManager::Install(&camera);
    }

    Engine::Net::NetEntity& EntityFor(Engine::GameObject* object) {
        // The size is read before the push, so ids run 1, 2, 3 in order of creation and 0 is not
        // given out.
        entities.push_back(std::make_unique<Engine::Net::NetEntity>(static_cast<Engine::Net::EntityId>(entities.size() + 1), 0,
                                                                     schema, host, true, nullptr));
        auto& entity = *entities.back();
        // The object is linked before the entity is marked attached, so an attached entity made
        // here already leads to its object.
        entity.UserData = object;
        entity.SetAttached(true);
        return entity;
    }

    Shooter* MakeShooter(const Data::BackendAttacksData& regular, const Data::BackendAttacksData& super,
                         glm::vec3 position = {0, 0, 0}) {
        auto* object = Engine::GameObject::Create("shooter");
        object->GetTransform().SetPosition(position);
        auto* shooter = object->AddComponent<Shooter>();
        shooter->weapon.GetRegularProjectileData().SetBackendData(regular);
        shooter->weapon.GetSuperShotProjectileData().SetBackendData(super);
        return shooter;
    }

    TestWeaponController* ControllerOf(Shooter* shooter, int clip = 3, float reload = 1.0f) {
        auto* controller = shooter->GetGameObject().AddComponent<TestWeaponController>();
        // Entity and DamageDealer answer from these two fields and would return null until they
        // are set, so they are filled before Initialize.
        controller->shooter = shooter;
        controller->entity = &EntityFor(&shooter->GetGameObject());
        // The controller is given the address of the shooter's own weapon, not of a separate one,
        // so tests and controller start from the same data.
        controller->Initialize(&shooter->weapon, clip, reload);
        return controller;
    }

    Target* MakeTarget(glm::vec3 position, int layer = CombatPlayersLayer, float radius = 0.5f) {
        auto* object = Engine::GameObject::Create("target");
        object->GetTransform().SetPosition(position);
        // The collider sits on the same object as the Target, which lets a hit on the collider
        // lead to the receiver. The layer decides which masks can see it.
        auto* collider = object->AddComponent<Engine::Physics::SphereCollider>();
        collider->SetRadius(radius);
        collider->SetLayer(layer);
        return object->AddComponent<Target>();
    }

    // An upright wall across the x axis at z = `faceZ` (its near face), arena geometry.
    Engine::GameObject* Wall(float faceZ, float halfWidth = 20.0f) {
        auto* wall = Engine::GameObject::Create("wall");
        // The box is 1 deep, so its centre goes half a unit behind the face: Wall(4) fills z from
        // 4 to 5. A height of 3 around y = 0.5 spans -1 to 2 and so covers the muzzle height of 1.
        wall->GetTransform().SetPosition({0.0f, 0.5f, faceZ + 0.5f});
        auto* box = wall->AddComponent<Engine::Physics::BoxCollider>();
        box->SetSize({halfWidth * 2.0f, 3.0f, 1.0f});
        box->SetLayer(CombatWallsLayer);
        return wall;
    }

    void Frames(int n) { rt.StepFrames(n, Step); }
};

}  // namespace Ruvo::Match::Testing
