// The cost of a fight: 10 shooters firing without pause at 30 Hz in a walled arena (about 100
// projectiles alive, bouncing shots and area attacks among them), per authority tick, and the
// client's cost per frame of the attack visuals and the local player's targeters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/TickStats.h"
#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/players/IMatchPlayer.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/Schema.h"
#include "engine/physics/Collider.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/WeaponData.h"
#include "match/players/aiming/BounceTargeter.h"
#include "match/players/aiming/CircleTargeter.h"
#include "match/players/aiming/RectangleTargeter.h"
#include "match/players/aiming/TargeterModel.h"
#include "match/players/aiming/TargeterParams.h"
#include "match/players/combat/AttackEventsManager.h"
#include "match/players/combat/AuthorityAttackObject.h"
#include "match/players/combat/AuthorityAttackObjectAuthorityLogic.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/WeaponController.h"

namespace {

using namespace Ruvo::Match;
// Serves both as the engine's fixed step and as the amount Frame advances the clock, so one Frame
// call stands for one server tick.
constexpr double Tick = 1.0 / 30.0;
// The ring spacing in AddFighters and the aim offset in FireAll follow from this. BM_ClientFrame
// writes the same offset as a plain 6, which is 10 / 2 + 1, so a change here has to be carried
// over there.
constexpr int Shooters = 10;

// Says ready to each readiness question, so code that asks does not wait for an arena or assets
// that the bench never loads.
class Processor : public IMatchTypeProcessor {
public:
    bool IsProcessorReady() const override { return true; }
    bool IsArenaReady() const override { return true; }
    bool AllClientAssetsLoaded() const override { return true; }
    SpawnPointWorldData GetPlayerSpawnPoint(IPlayer&) override { return {}; }
    float RespawnCooldown() const override { return 3.0f; }
};
// Team 1 is also the team AddFighters gives shooter 1, so the local player has one shooter on its
// side and nine against it.
class Local : public IMatchPlayer {
public:
    int TeamId() const override { return 1; }
    bool IsAttached() const override { return true; }
};
// Holds the processor and the local player by value, so the pointers it hands out stay good for as
// long as the component lives.
class Manager : public Engine::Component, public IMatchManager {
public:
    Processor processor;
    Local local;
    Engine::Component& ManagerComponent() override { return *this; }
    bool MatchEnded() const override { return false; }
    // The interface wants a mutable pointer out of a const method, where the member itself counts
    // as const, hence the cast.
    IMatchTypeProcessor* CurrentProcessor() const override { return const_cast<Processor*>(&processor); }
    bool IsTeamsMatch() const override { return false; }
    const IMatchPlayer* LocalPlayer() const override { return &local; }
    bool TeamsClientInitialized() const override { return true; }
    bool TeamsAuthorityInitialized() const override { return true; }
    IPlayerEntitiesManager* PlayerEntities() override { return nullptr; }
};
// Every position counts as on screen, so no visual that asks is left out for being outside the
// view.
class Camera : public IMatchCameraManager {
public:
    bool IsPositionInScreenView(const glm::vec3&) const override { return true; }
    void ShakeCamera(int) override {}
    bool IsArenaFlipped() const override { return false; }
    // A unit vector looking down and along +z: 0.8² + 0.6² = 1. Keep the length at 1 when changing
    // the tilt.
    glm::vec3 CameraForward() const override { return {0, -0.8f, 0.6f}; }
    int CurrentTargetPlayerId() const override { return 0; }
};
// The entities exist to give each weapon an identity; no input or commands travel through this
// host.
class Host : public Engine::Net::IEntityHost {
public:
    void SetController(Engine::Net::NetEntity&, Engine::Net::Connection*) override {}
    void QueueInput(Engine::Net::NetEntity&, Engine::Net::CommandPtr) override {}
    Engine::Net::CommandPtr CreateCommand(uint16_t) override { return nullptr; }
};
// A target that takes damage but never dies: IsAlive does not look at hp, so the number of
// fighters stays the same through the whole run.
class Dummy : public Engine::Component, public IDamageReceiver {
public:
    HpChangedEvent changed;
    // About 1.07 billion, the same value HPMax returns. Even at 30 damage a hit it takes more than
    // 35 million hits to reach zero.
    int hp = 1 << 30;
    // A starting value; AddFighters replaces it with the shooter's index.
    int team = 9;
    int32_t HP() const override { return hp; }
    int32_t HPMax() const override { return 1 << 30; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return changed; }
    bool IsAlive() const override { return true; }
    int TeamId() const override { return team; }
    bool IsProjectileObstacle() const override { return true; }
    void TakeDamage(const DamageData& d) override { hp -= d.Damage; }
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }
};
// The damage dealer behind a Controller: it holds the weapon's data and works out where shots
// start from the object's own transform.
class Gun : public Engine::Component, public IDamageDealer {
public:
    WeaponData weapon;
    int team = 0;
    const WeaponData* Weapon() const override { return &weapon; }
    // Not owned: it points to the capsule on the same game object, set by AddFighters.
    Engine::Physics::Collider* own = nullptr;
    Engine::Physics::Collider* Collider() override { return own; }
    glm::vec3 Position() const override { return GetTransform().Position(); }
    int TeamId() const override { return team; }
    glm::vec3 BulletSpawnPosition(const glm::quat& r) const override { return Position() + r * glm::vec3(0, 1, 0); }
    // One unit up and one forward. A turn about the vertical keeps the height and swings the
    // forward part, so a quarter turn moves the start from (0, 1, 1) to (1, 1, 0) relative to the
    // shooter.
    glm::vec3 ArtillerySpawnPosition(const glm::quat& r) const override { return Position() + r * glm::vec3(0, 1, 1); }
};
// Fills in the hooks that WeaponController leaves to its subclass. Gun and entity are plain
// pointers to things owned elsewhere, and both are set before Initialize is called.
class Controller : public WeaponController {
public:
    Gun* gun = nullptr;
    Engine::Net::NetEntity* entity = nullptr;
    // Written through AuthoritySetCanFire and read by FireAll, which passes over a shooter while
    // it is false.
    bool canFire = true;
    void AuthorityAttackPerformed() override {}
    void ClientAttackPerformed(bool) override {}
    void AuthoritySetCanFire(bool v) override { canFire = v; }
    bool IsAlive() const override { return true; }
    Engine::Net::NetEntity* Entity() const override { return entity; }
    void ReloadComplete() override {}
    int32_t GetDamageIncreaseRatio(bool) const override { return 100; }
    void UpdateExtension() override {}
    IDamageDealer* DamageDealer() const override { return gun; }
};

// Builds one weapon row: kind 1 adds bounces, kind 2 adds an area, anything else stays a plain
// volley of three. AddFighters passes i % 3, so shooters 0, 3, 6 and 9 are plain, 1, 4 and 7
// bounce, and 2, 5 and 8 leave areas.
Ruvo::Data::BackendAttacksData Shot(int kind) {
    Ruvo::Data::BackendAttacksData row;
    row.speed = 15.0f;
    row.distance = 12.0f;
    row.min_delay_between_attacks = 0.2f;
    row.volume = 0.3f;
    row.rounds = 1;
    row.count_per_round = 3;
    row.spread_angle = 30;
    row.damage = 10;
    if (kind == 1) {  // bouncing
        row.max_bounces = 2;
        row.bounce_distance_addon = 3.0f;
    } else if (kind == 2) {  // leaves an area
        row.aoe_damage = 30;
        row.aoe_radius = 1.5f;
        row.is_aoe_over_area = true;
        row.aoe_duration = 2;
    }
    return row;
}

// Sets up the engine, the match services and the walls for one benchmark. The clock is declared
// before the runtime that is given its address, so it is destroyed after it.
struct Arena {
    Engine::ManualClock clock;
    std::unique_ptr<Engine::Runtime> runtime;
    Ruvo::Match::Core::RuvoLayerMaskSettings masks;
    Camera camera;
    Engine::Net::StateSchema schema;
    Host host;
    // Declared after schema and host, which every entity is constructed with, so the entities are
    // destroyed before them.
    std::vector<std::unique_ptr<Engine::Net::NetEntity>> entities;
    std::vector<Controller*> weapons;
    AttackEventsManager* events = nullptr;

    explicit Arena(MatchEnvironment environment) {
        runtime = std::make_unique<Engine::Runtime>(&clock);
        Engine::Time::SetFixedDeltaTime(static_cast<float>(Tick));
        // These services keep static state, and both benchmarks run in one process with different
        // environments. The resets stop the second from starting with what the first left behind.
        MatchService::ResetForTesting();
        AttackEventsManager::ResetForTesting();
        AuthorityAttackObjectAuthorityLogic::ResetLayerMasksForTesting();
        // Each mask is one bit per layer: players on 1, crates on 2, solid walls on 3. The
        // SetLayer calls below and in AddFighters use the same numbers and must change together
        // with these. The obstacle mask joins all three: 2 | 4 | 8 = 14.
        masks._playerLayerMask = 1u << 1;
        masks._arenaCrateMask = 1u << 2;
        masks._arenaSolidMask = 1u << 3;
        masks._arenaProjectileObstacleMask = masks._playerLayerMask | masks._arenaCrateMask | masks._arenaSolidMask;
        masks._blockRegularShotMask = masks._arenaSolidMask;
        MatchService::SetEnvironment(environment);
        MatchService::Initialize(&masks);
        auto* manager = Engine::GameObject::Create("Manager")->AddComponent<Manager>();
        MatchService::RegisterManager(*manager);
        events = Engine::GameObject::Create("Events")->AddComponent<AttackEventsManager>();
        // The camera is a member of this arena, so the destructor has to take it out again.
        IMatchCameraManager::Install(&camera);
        // Four walls around a 40 x 40 floor and a pillar in the middle.
        const glm::vec3 walls[][2] = {{{0, 1, 20.5f}, {42, 3, 1}}, {{0, 1, -20.5f}, {42, 3, 1}},
                                      {{20.5f, 1, 0}, {1, 3, 42}}, {{-20.5f, 1, 0}, {1, 3, 42}},
                                      {{0, 1, 0}, {3, 3, 3}}};
        // Each entry is a centre and a full size. The first wall, centred at z = 20.5 and 1 thick,
        // has its inner face at z = 20; its length of 42 runs from -21 to 21 and closes the
        // corners.
        for (const auto& w : walls) {
            auto* wall = Engine::GameObject::Create("wall");
            wall->GetTransform().SetPosition(w[0]);
            auto* box = wall->AddComponent<Engine::Physics::BoxCollider>();
            box->SetSize(w[1]);
            box->SetLayer(3);
            box->SetStatic(true);
        }
    }
    // Takes out the camera and the services first, because the members they were given addresses
    // of, camera and masks, are destroyed right after this body.
    ~Arena() {
        IMatchCameraManager::Install(nullptr);
        MatchService::ResetForTesting();
    }
    // Ids start at 1, since the size is read before the new entity is added. The vector holds
    // pointers, so the returned reference, which the weapons keep, stays valid as the vector
    // grows.
    Engine::Net::NetEntity& EntityOf(Engine::GameObject* object) {
        entities.push_back(std::make_unique<Engine::Net::NetEntity>(static_cast<Engine::Net::EntityId>(entities.size() + 1), 0,
                                                                     schema, host, true, nullptr));
        entities.back()->UserData = object;
        entities.back()->SetAttached(true);
        return *entities.back();
    }
    void AddFighters() {
        for (int i = 0; i < Shooters; ++i) {
            // Shooters stand 36 degrees apart on a circle of radius 14, between the pillar and the
            // walls at 20. Shooter 0 is at (14, 0.1, 0).
            const float a = 6.2831853f * static_cast<float>(i) / Shooters;
            auto* object = Engine::GameObject::Create("shooter");
            object->GetTransform().SetPosition({14.0f * std::cos(a), 0.1f, 14.0f * std::sin(a)});
            auto* collider = object->AddComponent<Engine::Physics::CapsuleCollider>();
            collider->SetLayer(1);
            collider->SetCenter({0, 1, 0});
            auto* target = object->AddComponent<Dummy>();
            // Every shooter is a team of its own, with the same number on its target and its gun.
            target->team = i;
            auto* gun = object->AddComponent<Gun>();
            gun->team = i;
            gun->own = collider;
            gun->weapon.GetRegularProjectileData().SetBackendData(Shot(i % 3));
            gun->weapon.GetSuperShotProjectileData().SetBackendData(Shot(0));
            auto* weapon = object->AddComponent<Controller>();
            // Gun and entity go in before Initialize, so the overridden DamageDealer and Entity
            // already have something to return during that call.
            weapon->gun = gun;
            weapon->entity = &EntityOf(object);
            weapon->Initialize(&gun->weapon, 1000000, 0.1f);
            weapons.push_back(weapon);
        }
    }
    // One network tick: every shooter that may fire aims at the one across the ring.
    void FireAll() {
        for (size_t i = 0; i < weapons.size(); ++i) {
            if (!weapons[i]->canFire) continue;
            // The offset is 10 / 2 + 1 = 6, one place past the exact opposite, so shooter 0 aims
            // at shooter 6. That line passes about 4.3 units from the centre and clears the
            // pillar; an offset of 5 would aim straight through it.
            const glm::vec3 aim = weapons[(i + Shooters / 2 + 1) % weapons.size()]->GetTransform().Position();
            weapons[i]->AuthorityAttack(nullptr, aim, false, static_cast<float>(Engine::Time::FixedTime()));
        }
    }
    // The clock moves by hand, so the simulated time per call is the same however long the work
    // takes on this machine.
    void Frame() {
        clock.Advance(Tick);
        runtime->Frame();
    }
};

void Report(benchmark::State& state, const std::vector<double>& micros) {
    const Ruvo::Bench::TickStats stats = Ruvo::Bench::Summarize(micros);
    state.counters["mean_us"] = stats.Mean;
    state.counters["p99_us"] = stats.P99;
}

// Times firing and the frame after it as one tick. Each sample is kept, because a 99th percentile
// cannot be had from the library's average.
void BM_AuthorityTick(benchmark::State& state) {
    Arena arena(MatchEnvironment::AuthorityOnly);
    arena.AddFighters();
    // 90 ticks of 1/30 s, run before any sample is taken, so the measured ticks start with shots
    // already in flight.
    for (int i = 0; i < 90; ++i) {  // three seconds to fill the arena
        arena.FireAll();
        arena.Frame();
    }
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        arena.FireAll();
        arena.Frame();
        // The elapsed time is worked out before the vector grows, so storing a sample is not part
        // of that sample.
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // A snapshot after the last tick, not an average over the run.
    state.counters["live_projectiles"] =
        static_cast<double>(Engine::World::FindObjectsOfType<AuthorityAttackObject>().size());
    state.counters["attacks_fired"] = static_cast<double>(AttackEventsManager::NextAttackId());
    Report(state, micros);
}
// A fixed count gives the p99 3000 samples to rest on, about 30 of them above it, and covers 100
// seconds of simulated play.
BENCHMARK(BM_AuthorityTick)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The fighters lend their positions and entities here; FireAll is not called. Attacks are created
// and ended by direct calls on the events manager, in the place of server messages.
void BM_ClientFrame(benchmark::State& state) {
    Arena arena(MatchEnvironment::ClientOnly);
    arena.AddFighters();
    // The local player's targeters, all three ground kinds shown at once (the worst case).
    auto* character = Engine::GameObject::Create("character");
    auto* model = character->AddComponent<TargeterModel>();
    auto* band = Engine::GameObject::Create("band", character)->AddComponent<RectangleTargeter>();
    auto* cone = Engine::GameObject::Create("cone", character)->AddComponent<CircleTargeter>();
    auto* bounce = Engine::GameObject::Create("bounce", character)->AddComponent<BounceTargeter>();
    // The model's links are set by hand. Each script and its scene object must belong to the same
    // targeter.
    model->_rectangularTargeterScript = band;
    model->_rectangleTargeterSceneObject = &band->GetGameObject();
    model->_circularTargeterScript = cone;
    model->_circleTargeterSceneObject = &cone->GetGameObject();
    model->_bounceTargeterScript = bounce;
    model->_bounceTargeterSceneObject = &bounce->GetGameObject();
    // Reach 12, spread 30, bounce addon 3 and volume 0.3 repeat the values in Shot, so the
    // targeters match the weapons in size.
    RectangleTargeterParams r;
    r.Distance = 12;
    r.Width = 1;
    CircleTargeterParams c;
    c.Distance = 12;
    c.SpreadAngle = 30;
    c.DeviationUnits = 2;
    BounceTargeterParams b;
    b.Distance = 12;
    b.Width = 1;
    b.BounceDistanceAddon = 3;
    b.Volume = 0.3f;
    // About 100 visuals alive: ten new ones each tick, each ended by the server 10 ticks later.
    int nextId = 0;
    // Every entry is due the same 10 ticks after it is added, so the list stays sorted by tick and
    // checking the front is enough.
    std::vector<std::pair<int, int>> ends;  // id, tick
    int tick = 0;
    // One client tick: start ten attacks, end those that are due, turn the targeters, then run the
    // frame.
    auto clientTick = [&] {
        for (size_t i = 0; i < arena.weapons.size(); ++i) {
            auto* w = arena.weapons[i];
            const glm::vec3 from = w->GetTransform().Position();
            const glm::vec3 to = arena.weapons[(i + 6) % arena.weapons.size()]->GetTransform().Position();
            // Height is dropped so the direction lies flat. The two shooters never share a spot;
            // normalizing a zero vector would give NaN.
            const glm::vec3 d = glm::normalize(glm::vec3(to.x - from.x, 0, to.z - from.z));
            arena.events->ClientCreateAttack(nextId, w->entity, from, to, Engine::Transform::LookRotation(d), {0, 0, 0},
                                             false, static_cast<int>(tick));
            ends.push_back({nextId, tick + 10});
            // Ten ids go each tick, so a number comes round again after 1000 ticks, long after its
            // first attack was ended at 10.
            nextId = (nextId + 1) % 10000;
        }
        // Attacks made on tick 0 end on tick 10, before that tick's frame, so each gets ten
        // frames. Ten a tick for ten ticks makes the 100 alive.
        while (!ends.empty() && ends.front().second <= tick) {
            arena.events->ClientAttackEnded(ends.front().first, {0, 0, 0}, true, -1);
            ends.erase(ends.begin());
        }
        // Turns by 0.05 radians a tick, a full circle in about 126, so the targeters get a new
        // direction every frame and not the same one again.
        r.Direction = c.Direction = b.Direction = glm::vec3(std::cos(tick * 0.05f), 0, std::sin(tick * 0.05f));
        model->SetRectangleTargeter(r);
        model->SetCircleTargeter(c);
        model->SetBounceTargeter(b);
        ++tick;
        arena.Frame();
    };
    // More than the ten ticks it takes until as many attacks end as begin, so the samples start at
    // a steady count.
    for (int i = 0; i < 60; ++i) clientTick();
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        clientTick();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["live_visuals"] = static_cast<double>(arena.events->ClientAttackCount());
    Report(state, micros);
}
BENCHMARK(BM_ClientFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
