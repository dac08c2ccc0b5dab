/*
 * Runs the real bot components against a scripted match. ScopedBotWorld puts its FakeMatch and its
 * search functions into global hooks, so bot code that asks for the current match or for enemies
 * in range reads the fields a test has set. AddPlayer creates a FakePlayer with a navigator, a
 * targets manager, a brain activator and a weight resolver bound to it, and lists it in the match,
 * which is where the searches look. BuildArena fills the mesh that FakeNavigation answers from.
 * The hooks are global and point at the world, so two worlds cannot be in use at once.
 */
#pragma once
// Test doubles of the bots' neighbours: a player entity with settable state and the bots' own
// components on its object, and a match with a real navigation mesh baked from floor boxes
// and wall colliders (the same walls the navigator's sphere casts meet).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/match/IMatchManagerForBots.h"
#include "contracts/players/PlayerSearchHooks.h"
#include "engine/core/Time.h"
#include "match/core/config/BotSettingsManager.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include "engine/core/Object.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "match/bots/AIGeneralSettings.h"
#include "match/bots/BotBrain.h"
#include "match/bots/BotRandom.h"
#include "match/bots/PlayerAIWeightResolver.h"
#include "match/bots/PlayerNavigator.h"
#include "match/bots/PlayerTargetsManager.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match::Bots::Testing {

// Most getters return a public field as it stands, so a test changes the player's state by plain
// assignment and the next query sees it. Nothing checks that the fields agree with one another: hp
// 0 does not make alive false.
class FakePlayer : public Engine::Component, public IBotPlayer {
public:
    // shots is the ammunition reported by ShotsLeft and is not reduced by firing; the attacks made
    // are recorded separately in shots_.
    int id = 1, team = 1, hp = 1000, hpMax = 1000, buffs = 0, keys = 0, currency = 0, shots = 3;
    bool alive = true, invincible = false, invulnerable = false, teleporting = false, npc = false, local = false;
    bool canRegular = true, canSuper = false, superFull = false, hidden = false;
    bool tournamentLevelSet = false;
    int tournamentLevel = 0;
    uint32_t surface = 1;
    // speed is what MaxMoveSpeed reports, while setSpeed keeps the last value passed to SetSpeed.
    // The two are separate, so a test can read what was requested without changing the player's
    // maximum.
    float speed = 5.0f, setSpeed = 0.0f;
    std::string name = "bot", ruvan = "blaze";
    BotProjectileInfo regular{10.0f, 20.0f, 0.3f, false, true, 100};
    BotProjectileInfo super{12.0f, 20.0f, 0.5f, false, true, 300};
    glm::vec3 velocity{0.0f};
    // One recorded attack. AuthorityTryToAttackAndNotify fills in the aim and the kind of shot and
    // leaves both deviation fields at 0.
    struct Shot {
        glm::vec3 aim;
        bool super;
        int deviationType;
        float deviation;
    };
    std::vector<Shot> shots_;

    // These three are components on this player's own object, which owns them. They are null until
    // Setup has run.
    PlayerNavigator* navigator = nullptr;
    PlayerTargetsManager* targets = nullptr;
    Ruvo::Match::Bots::BotBrainActivator* activator = nullptr;
    // The resolver is not a component, so it is owned here and goes away with the player.
    std::unique_ptr<PlayerAIWeightResolver> resolver;
    std::map<int, std::pair<float, float>> weightCache;  // searcher id -> (weight, next time)
    // Off by default, so a change of state shows in the very next GetAIWeight call and no random
    // number is drawn for an expiry time.
    bool cacheWeights = false;

    // Needs the player to be attached to an object already, and id and team to hold their final
    // values, because each part receives this player as it is bound. Velocity reads activator as
    // soon as navigator is set, so the method has to finish before the player is queried.
    void Setup() {
        navigator = GetGameObject().AddComponent<PlayerNavigator>();
        navigator->Bind(*this);
        targets = GetGameObject().AddComponent<PlayerTargetsManager>();
        targets->Bind(*this);
        activator = GetGameObject().AddComponent<Ruvo::Match::Bots::BotBrainActivator>();
        activator->Bind(*this);
        resolver = std::make_unique<PlayerAIWeightResolver>();
        resolver->Initialize(*this);
    }

    // IMatchPlayer
    int TeamId() const override { return team; }
    bool IsAttached() const override { return true; }
    // IAIWeightEntity
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool force) override {
        // This test comes before the cache lookup, so a player who dies or turns invincible weighs
        // 0 at once instead of keeping a cached weight. Erasing the entry makes the next call
        // after recovery compute a fresh weight for that searcher.
        if (invincible || !alive || teleporting) {
            weightCache.erase(searcher.Id());
            return 0.0f;
        }
        // Expiry times are in game time, so a cached weight ages as the test steps the runtime,
        // not with the wall clock.
        const float now = static_cast<float>(Engine::Time::GameTime());
        if (cacheWeights) {
            // Entries are kept per searcher, since the same player can weigh differently for two
            // bots, for instance by distance. A weight whose time has just been reached counts as
            // expired.
            auto it = weightCache.find(searcher.Id());
            if (it != weightCache.end() && now < it->second.second) return it->second.first;
        }
        const float w = resolver->GetAIWeight(searcher, isFriendly, force);
        // A stored weight lasts 1.5 s plus a random part, which spreads the refreshes. A weight
        // stored at 10 s with a draw of 0.4 is reused until 11.9 s. The draw comes from the match
        // stream, so caching shifts the numbers that later users of that stream get.
        if (cacheWeights)
            weightCache[searcher.Id()] = {w, now + 1.5f + BotRandom::Unit(BotRandom::MatchStream())};
        return w;
    }
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return Position(); }
    // IBotPlayer
    int Id() const override { return id; }
    std::string PlayerName() const override { return name; }
    const std::string& RuvanName() const override { return ruvan; }
    bool IsNPC() const override { return npc; }
    bool IsAlive() const override { return alive; }
    bool IsInvincible() const override { return invincible; }
    bool IsInvulnerable() const override { return invulnerable; }
    bool IsTeleporting() const override { return teleporting; }
    bool IsLocalPlayerInLocalPlay() const override { return local; }
    int HP() const override { return hp; }
    int HPMax() const override { return hpMax; }
    bool HumanPlayerTournamentEntryLevelSet() const override { return tournamentLevelSet; }
    int HumanPlayerTournamentEntryLevel() const override { return tournamentLevel; }
    uint32_t AuthorityCurrentSurfaceArea() const override { return surface; }
    // The same 0.5 is added to the range in the GetEnemiesInRange hook below; change both together
    // or range tests at the edge will disagree with the player's size.
    float GetHitRadius() const override { return 0.5f; }
    Engine::GameObject& PlayerObject() override { return GetGameObject(); }
    glm::vec3 Position() const override { return GetGameObject().GetTransform().Position(); }
    void SetPosition(glm::vec3 p) override { GetGameObject().GetTransform().SetPosition(p); }
    glm::vec3 Forward() const override { return GetGameObject().GetTransform().Forward(); }
    void SetRotation(const glm::quat& q) override { GetGameObject().GetTransform().SetRotation(q); }
    glm::quat Rotation() const override { return GetGameObject().GetTransform().Rotation(); }
    BotProjectileInfo RegularProjectile() const override { return regular; }
    BotProjectileInfo SuperProjectile() const override { return super; }
    // Follows regular.Distance, so a test that lengthens the regular shot widens the danger range
    // as well.
    float RegularProjectileDangerRange() const override { return regular.Distance; }
    bool CanFireRegularShot() const override { return canRegular; }
    bool CanFireSuperShot() const override { return canSuper; }
    bool IsSuperChargebarFull() const override { return superFull; }
    int ShotsLeft() const override { return shots; }
    // Returns the target untouched, without leading a moving enemy, so the aim stored in shots_
    // can be compared directly with a position.
    glm::vec3 GetShootingAimPosition(bool, int, glm::vec3 target, glm::vec3, float) const override { return target; }
    // Optional callback that lets a test react to an attack, for example by applying damage, which
    // the fake does not do itself.
    std::function<void(FakePlayer&, glm::vec3, bool)> onShot;
    // The shot is stored before the callback runs, so onShot already finds it at the back of
    // shots_. Ammunition, charge and hp stay as they are: a bot can fire again until the test
    // changes canRegular or canSuper.
    void AuthorityTryToAttackAndNotify(glm::vec3 aim, bool isSuper) override {
        shots_.push_back({aim, isSuper, 0, 0});
        if (onShot) onShot(*this, aim, isSuper);
    }
    // A player run by a bot moves by its navigator, so its velocity comes from there. For others
    // the velocity field applies, which lets a test fake a running human without moving the
    // object.
    glm::vec3 Velocity() const override { return navigator && activator->IsBot() ? navigator->Velocity() : velocity; }
    float MaxMoveSpeed() const override { return speed; }
    void SetSpeed(float s) override { setSpeed = s; }
    bool CanCollectPickups() const override { return !npc; }
    int BuffPickups() const override { return buffs; }
    int Keys() const override { return keys; }
    // With zeroIfDead a dead player counts as carrying nothing; without it the field is returned
    // whatever the state.
    int Currency(bool zeroIfDead) const override { return zeroIfDead && !alive ? 0 : currency; }
    bool HasSpeedBoost() const override { return false; }
    // Last seen and estimated positions are the true current one, for whichever player asks, so
    // losing sight of an enemy has to be set up through hidden instead.
    glm::vec3 AuthorityGetLastSeenPosition(int) const override { return Position(); }
    glm::vec3 AuthorityGetEstimatedPosition(int) const override { return Position(); }
    // One flag for all searchers: a hidden player is hidden from team mates and enemies alike.
    bool AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(const IBotPlayer&) const override { return hidden; }
    IBotBrainActivator* BotBrainActivator() const override { return activator; }
    IPlayerNavigator* Navigator() const override { return navigator; }
    IPlayerTargetsManager* TargetsManager() const override { return targets; }
    IPlayerAIWeightResolver* AIWeightResolver() const override { return resolver.get(); }
};

// The safe zone is a circle around the world origin, measured in x and z; height plays no part.
class FakeStorm : public IStorm {
public:
    // Large enough to keep ordinary test positions out of the storm until a test shrinks it.
    float safeRadius = 1000.0f;
    // A positive buffer moves the edge inwards, so positions still in the safe zone but near its
    // border count too. With radius 10 and buffer 2 a point at 9 is in the storm, while a point at
    // exactly 8 is not.
    bool IsPositionInStorm(glm::vec3 p, float buffer) const override {
        return std::sqrt(p.x * p.x + p.z * p.z) > safeRadius - buffer;
    }
    float SafeRadius() const override { return safeRadius; }
};

// The mesh holds nothing until ScopedBotWorld::BuildArena has baked it, so tests that depend on
// navigation must build an arena first.
class FakeNavigation : public IArenaNavigation {
public:
    Engine::Nav::NavMesh mesh;
    const Engine::Nav::NavMesh& NavMesh() const override { return mesh; }
    // The height is dropped to 0, the level of the floor tops, so a player standing above the
    // floor is still found. The added 0.1 leaves a small search distance even when radius is 0.
    bool IsPositionInNavMesh(glm::vec3 p, uint32_t areas, float radius) const override {
        return mesh.SamplePosition({p.x, 0.0f, p.z}, radius + 0.1f, areas).has_value();
    }
};

// The match as bots see it, answered from public fields. Managers for pickups, crates,
// destructibles and grass are reported as null, and lists of base areas come back empty.
class FakeMatch : public IMatchManagerForBots {
public:
    bool fighting = true, ended = false, tournament = false, pickups = false, crates = false, capture = false,
         baseBusters = false, territory = false, teams = false, autoCollect = false;
    // Independent of the mode flags above. A test of a mode that also uses per-match-type values
    // has to set both, as the base-busters tests do with baseBusters and matchType.
    std::string matchType = "battle_royale";
    float botDifficulty = 0.5f, replacement = 0.1f;
    int required = 0;
    // Plain pointers to players that their own objects own. The order is that of the AddPlayer
    // calls, and it decides ties in the enemy search.
    std::vector<IBotPlayer*> players;
    // Holds player ids, not positions in players.
    std::vector<int> humanSlots;
    FakeStorm storm;
    FakeNavigation navigation;
    // Set to false to make Storm or ArenaNavigation return null, the case of a match without one.
    bool hasStorm = true, hasNavigation = true;
    std::vector<IPlayerTeleporter*> teleporters;
    std::vector<ITerritoryController*> controllers;
    std::map<int, IBotPlayer*> defenders;

    bool MatchFightingEnabled() const override { return fighting; }
    bool MatchEnded() const override { return ended; }
    bool IsTournament() const override { return tournament; }
    const std::string& MatchTypeId() const override { return matchType; }
    float BotDifficulty01() const override { return botDifficulty; }
    float HumanRepalcementBotDifficulty01() const override { return replacement; }
    bool MatchHasPickups() const override { return pickups; }
    bool MatchHasCrates() const override { return crates; }
    bool IsCaptureCoinMatch() const override { return capture; }
    bool IsBaseBustersMatch() const override { return baseBusters; }
    bool IsTerritoryControlMatch() const override { return territory; }
    bool IsTeamsMatch() const override { return teams; }
    const std::vector<IBotPlayer*>& Players() const override { return players; }
    bool IsHumanPlayerSlot(const IBotPlayer& p) const override {
        return std::find(humanSlots.begin(), humanSlots.end(), p.Id()) != humanSlots.end();
    }
    bool AuthorityAutoCollectCurrencyActive() const override { return autoCollect; }
    int CurrencyRequiredForVictory() const override { return required; }
    // Dead players are included, and out loses its former contents even when the team has nobody.
    void AuthorityGetPlayerIdsByTeamId(int teamId, std::vector<int>& out) const override {
        out.clear();
        for (auto* p : players)
            if (p->TeamId() == teamId) out.push_back(p->Id());
    }
    // Returns the first player with the id, so tests should give each player its own; an unknown
    // id gives null.
    IBotPlayer* AuthorityGetPlayerById(int id) const override {
        for (auto* p : players)
            if (p->Id() == id) return p;
        return nullptr;
    }
    const IStorm* Storm() const override { return hasStorm ? &storm : nullptr; }
    const IArenaNavigation* ArenaNavigation() const override { return hasNavigation ? &navigation : nullptr; }
    const IPickupsManager* PickupsManager() const override { return nullptr; }
    const IArenaCratesManagerAuthorityLogic* CratesManager() const override { return nullptr; }
    const IDestructiblesManager* DestructiblesManager() const override { return nullptr; }
    Engine::Component* GetClosestNonePlayerEntity(glm::vec3, float, bool) const override { return nullptr; }
    IArenaGrassManager* GrassManager() const override { return nullptr; }
    const std::vector<IPlayerTeleporter*>& PlayerTeleporters() const override { return teleporters; }
    const std::vector<ITerritoryController*>& TerritoryControllers() const override { return controllers; }
    bool HasTeleportConnectionToAnotherSurface(uint32_t) const override { return false; }
    void TeamBaseDropAreas(std::vector<ITeamBaseDropArea*>& out) const override { out.clear(); }
    void EnemyBaseStructures(int, std::vector<ITeamBaseStructure*>& out) const override { out.clear(); }
    // A team with no entry has no defender. Looking it up with find keeps a query from adding an
    // entry to the map.
    IBotPlayer* AuthorityBaseStructuresDefender(int teamId) const override {
        auto it = defenders.find(teamId);
        return it == defenders.end() ? nullptr : it->second;
    }
    void SetAuthorityBaseStructuresDefender(int teamId, IBotPlayer* p) override { defenders[teamId] = p; }
    // Both are keyed by team id and stay empty for the normal case: a team without an entry has
    // undamaged structures and no humans. humans is counted apart from humanSlots, so filling one
    // does not affect the other.
    std::map<int, int> structuresHp, humans;
    int structuresHpMax = 3000;
    // One position serves both teams, because AuthorityBaseStructuresPosition ignores its
    // argument.
    glm::vec3 structuresAt{-30.0f, 0.0f, 0.0f};
    // With only structuresHp[2] = 2000 set, team 2 reports 2000 and team 1 the full 3000.
    int TeamBaseStructuresHp(int teamId) const override {
        auto it = structuresHp.find(teamId);
        return it == structuresHp.end() ? structuresHpMax : it->second;
    }
    int TeamBaseStructuresHpMax(int) const override { return structuresHpMax; }
    glm::vec3 AuthorityBaseStructuresPosition(int) const override { return structuresAt; }
    int AuthorityGetTeamBaseCurrency(int) const override { return 0; }
    int HumanPlayersCount(int teamId) const override {
        auto it = humans.find(teamId);
        return it == humans.end() ? 0 : it->second;
    }
};

// Installs a match, the default curves, the player searches over the match's players and an
// authority environment; undoes it all at the end.
class ScopedBotWorld {
public:
    // The hooks capture the world by address and reach the match through it, so the world must
    // stay in place while they are installed.
    FakeMatch match;

    // The seed fixes the match's random stream, so a test that uses it draws the same numbers on
    // each run; pass another seed to get a different sequence.
    explicit ScopedBotWorld(int32_t seed = 7) {
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        MatchForBotsHooks::Current = [this]() -> IMatchManagerForBots* { return &match; };
        AIGeneralSettings::SetInstanceForTesting(DefaultCurves());
        BotRandom::SetMatchSeed(seed);
        PlayerSearchHooks::GetEnemiesInRange = [this](const BotRangeSearchProperties& s, std::vector<IBotPlayer*>& out) {
            out.clear();
            for (auto* p : match.players) {
                // Skipping the searcher by pointer matters when the search names a team other than
                // the searcher's own; the team test alone would then return the searcher.
                if (p == s.SearchingPlayer || p->TeamId() == s.TeamId || !p->IsAlive()) continue;
                if (!s.IncludeInvulnerable && p->IsInvulnerable()) continue;
                const glm::vec3 d = p->Position() - s.SearchPosition;
                // Horizontal distance to the centre, extended by the hit radius: a search over 10
                // accepts an enemy standing at 10.5.
                if (std::sqrt(d.x * d.x + d.z * d.z) <= s.MaxSearchDistance + 0.5f) out.push_back(p);
            }
            // Nearest first. Squared distances give the same order as real ones, and the stable
            // sort keeps players at equal distance in the order they joined, so results can be
            // predicted.
            std::stable_sort(out.begin(), out.end(), [&](IBotPlayer* a, IBotPlayer* b) {
                const glm::vec3 da = a->Position() - s.SearchPosition, db = b->Position() - s.SearchPosition;
                return da.x * da.x + da.z * da.z < db.x * db.x + db.z * db.z;
            });
        };
        // Attacks are offered against the target already chosen in the targets manager; the hook
        // does not search for another. Without a target, a ready shot or enough range it returns
        // the default options.
        PlayerSearchHooks::GetAttackOptions = [this](IBotPlayer& attacker) {
            AttackOptions o;
            auto* best = attacker.TargetsManager() ? attacker.TargetsManager()->BestEnemyTarget() : nullptr;
            // The range is the regular shot's in either case, measured in three dimensions and
            // inclusive: at Distance 10 an enemy at exactly 10 can be attacked.
            if (best && (attacker.CanFireRegularShot() || attacker.CanFireSuperShot()) &&
                glm::length(best->Position() - attacker.Position()) <= attacker.RegularProjectile().Distance) {
                o.Enemy = best;
                o.EnemyPosition = best->Position();
                o.CanFireRegularShot = attacker.CanFireRegularShot();
                o.CanFireSuperShot = attacker.CanFireSuperShot();
            }
            return o;
        };
        // A pure range test. Walls do not block the shot here, even those made by BuildArena.
        PlayerSearchHooks::CanPlayerFireAtPosition = [](IBotPlayer& p, glm::vec3 at, glm::vec3, const BotProjectileInfo& pr,
                                                        const IBotPlayer*) {
            return glm::length(at - p.Position()) <= pr.Distance;
        };
    }
    // The installed functions refer to this world, so they are replaced before it disappears by
    // ones that report no match, no enemies and no attack. A late call from a bot component then
    // finds nothing instead of a destroyed match.
    ~ScopedBotWorld() {
        MatchForBotsHooks::Current = []() -> IMatchManagerForBots* { return nullptr; };
        PlayerSearchHooks::GetEnemiesInRange = [](const BotRangeSearchProperties&, std::vector<IBotPlayer*>& o) { o.clear(); };
        PlayerSearchHooks::GetAttackOptions = [](IBotPlayer&) { return AttackOptions{}; };
        PlayerSearchHooks::CanPlayerFireAtPosition = [](IBotPlayer&, glm::vec3, glm::vec3, const BotProjectileInfo&,
                                                        const IBotPlayer*) { return false; };
        AIGeneralSettings::SetInstanceForTesting(std::nullopt);
        // Tests assign these global settings themselves; resetting them keeps one test's
        // difficulty out of the next.
        BotSettingsManager::DifficultySettings.reset();
    }

    static AIGeneralSettings DefaultCurves();

    // The id, team and position are in place before Setup binds the bot parts, and the player
    // joins the match last, when it can answer queries. The object owns the player, so the
    // reference holds until that object is destroyed.
    FakePlayer& AddPlayer(int id, int team, glm::vec3 position) {
        auto* object = Engine::GameObject::Create("Player" + std::to_string(id));
        object->GetTransform().SetPosition(position);
        auto* p = object->AddComponent<FakePlayer>();
        p->id = id;
        p->team = team;
        p->name = "P" + std::to_string(id);
        p->Setup();
        match.players.push_back(p);
        return *p;
    }

    // A floor box (top at y 0) with wall boxes that are both physics colliders and nav obstacles.
    struct Box {
        // Half sizes: a floor of 20 by 20 has 10 in x and z, and its top lies at y 0 when centre.y
        // is minus halfExtents.y.
        glm::vec3 centre, halfExtents;
        float yaw = 0.0f;  // degrees about the vertical (walls)
    };
    // Floors go into the mesh alone and get no collider. A wall is entered twice, as an obstacle
    // that cuts the mesh and as a collider that casts can hit, and both must describe the same box
    // or paths and casts would contradict each other.
    void BuildArena(const std::vector<Box>& floors, const std::vector<Box>& walls) {
        Engine::Nav::NavBuildInput in;
        for (const auto& f : floors) in.AddFloorBox({f.centre, f.halfExtents});
        for (const auto& w : walls) {
            // The mesh builder takes the yaw in radians, the transform below in degrees.
            in.AddObstacle(Engine::Physics::Shape::Box(w.halfExtents), w.centre, glm::radians(w.yaw));
            auto* object = Engine::GameObject::Create("Wall");
            object->GetTransform().SetPosition(w.centre);
            object->GetTransform().SetLocalEulerAngles({0.0f, w.yaw, 0.0f});
            // The collider wants the full size, hence the doubling: a half extent of 0.5 makes a
            // wall 1 thick.
            object->AddComponent<Engine::Physics::BoxCollider>()->SetSize(w.halfExtents * 2.0f);
        }
        Engine::Nav::NavBuildSettings settings;
        settings.threads = 1;
        ASSERT_BAKED(match.navigation.mesh.Bake(in, settings));
    }

private:
    // Throws, so a failed bake ends the test at once instead of letting it continue on an unusable
    // mesh. It is an ordinary function in spite of its macro-like name.
    static void ASSERT_BAKED(Engine::Nav::NavStatus status) {
        if (status != Engine::Nav::NavStatus::Ok) throw std::runtime_error("nav mesh bake failed");
    }
};

// The four distance curves are flat at 1 and leave weights unchanged, which keeps expected values
// in tests simple. The proximity curve falls from 1 to 0: an enemy at half the range counts 0.5.
// The loader refuses a set that lacks one of the five types.
inline AIGeneralSettings ScopedBotWorld::DefaultCurves() {
    return AIGeneralSettings::FromJson(nlohmann::json::parse(R"({"curves": [
        {"type": "PickupWeightByDistanceFromSearcher", "keys": [[0, 1], [1, 1]]},
        {"type": "CrateWeightByDistanceFromSearcher", "keys": [[0, 1], [1, 1]]},
        {"type": "PickupWeightByDistanceFromArenaCenter", "keys": [[0, 1], [1, 1]]},
        {"type": "CrateWeightByDistanceFromArenaCenter", "keys": [[0, 1], [1, 1]]},
        {"type": "WeightReductionByEnemyProximity", "keys": [[0, 1], [1, 0]]}]})"));
}

}  // namespace Ruvo::Match::Bots::Testing
