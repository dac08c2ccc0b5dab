#pragma once
// What the player entity, the player controller, the combat code, the arena's loot and the
// match core call of the bots. The bots module installs the factories and the static
// operations (Ruvo::Match::Bots::InstallBotHooks, called once at start by whoever composes
// the match: the match core's installer); until then every factory gives none and every
// operation is the harmless default written here.
#include <functional>
#include <memory>

#include "contracts/bots/BotGenom.h"
#include "contracts/bots/IAIWeightEntity.h"
#include "contracts/players/PlayerSearchHooks.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class IBotPlayer;

// BotBrain as the player reads it (Player.BotBrain).
class IBotBrain {
public:
    virtual ~IBotBrain() = default;
    virtual const BotGenom& Genom() const = 0;
    // In [0.01, 1].
    virtual float Difficulty01() = 0;
};

// BotBrainActivator: a component of every player template (Player.SetBotBrain forwards here).
class IBotBrainActivator {
public:
    virtual ~IBotBrainActivator() = default;
    // true: the player becomes a bot (a player that already has a brain keeps it, with a
    // warning); false: the brain and its tree are destroyed and the navigator disabled.
    virtual void SetBotBrain(bool isActive) = 0;
    virtual bool IsBot() const = 0;
    virtual IBotBrain* BotBrain() const = 0;
};

// PlayerNavigator: a component of the player entity (authority) and of the owning client's
// player (wall sliding only).
class IPlayerNavigator {
public:
    virtual ~IPlayerNavigator() = default;
    virtual bool IsEnabled() const = 0;
    virtual bool IsNavigating() const = 0;
    virtual glm::vec3 Velocity() const = 0;
    // Authority only ("Called by client, but why?" elsewhere). Disable also stops the path.
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // The wanted direction bent along a wall it walks into, zero when blocked both ways;
    // unchanged when nothing is within the step plus the radius. Any process.
    virtual glm::vec3 MutateMoveDirectionIfWalkingIntoWall(glm::vec3 wantedDirection, glm::vec3 playerPosition,
                                                           float speed, float playerColliderRadius) = 0;
    virtual void PrintPath() const = 0;
};

// PlayerTargetsManager: a component of every player entity; the owning client's auto-aim
// uses its range queries. Found objects are the arena's components (crates, buff walls,
// territory controllers, non-player entities, base structures) or players; none is null.
class IPlayerTargetsManager {
public:
    virtual ~IPlayerTargetsManager() = default;
    virtual IBotPlayer* BestEnemyTarget() const = 0;
    virtual void SetBestEnemyTarget(IBotPlayer* player) = 0;
    // The other team's base drop area in capture-coin matches (a component of the arena), or null.
    virtual Engine::Component* EnemyTeamBaseDropArea() const = 0;
    virtual float FiringRange() const = 0;
    virtual IBotPlayer* GetClosestEnemyInVisionRange(bool forceLOS) = 0;
    virtual IBotPlayer* GetClosestEnemyInAttackRange(bool requireLineOfSight) = 0;
    virtual IBotPlayer* GetClosestEnemyInPositionAndRadius(glm::vec3 searchPosition, float radius) = 0;
    virtual Engine::Component* GetClosestCrate(float searchDistance, bool forceLOS, int teamId) = 0;
    virtual Engine::Component* GetClosestBuffWall(float searchDistance, bool forceLOS) = 0;
    virtual Engine::Component* GetClosestNonePlayerEntity(float searchDistance, bool forceLOS) = 0;
    virtual Engine::Component* GetClosestTerritoryController(float searchDistance, bool forceLOS) = 0;
    virtual Engine::Component* GetTargetBaseStructure(float searchDistance, bool forceLOS) = 0;
    virtual bool IsEnemyBaseInAttackRangeAndHasCoins(bool forceLineOfSight) = 0;
    virtual bool CanFireAtClosestEnemy() = 0;
    // Ends the camping and evasion modes (a team mate's death).
    virtual void DeactivateCampInGrass() = 0;
    virtual void DeactivateEvasion() = 0;
};

// PlayerAIWeightResolver: one per player entity on the authority; the entity's GetAIWeight
// answers from its own per-searcher cache and asks this on a miss.
class IPlayerAIWeightResolver {
public:
    virtual ~IPlayerAIWeightResolver() = default;
    virtual void Initialize(IBotPlayer& player) = 0;
    // DamageUtils: a hit this player dealt to another player.
    virtual void DamageDealtToPlayer(IBotPlayer& targetPlayer, int damage) = 0;
    // DamageUtils: damage this player dealt to enemy base structures since its respawn.
    virtual int DamageDealtToEnemyBaseStructureThisRespawn() const = 0;
    virtual void SetDamageDealtToEnemyBaseStructureThisRespawn(int damage) = 0;
    // The player entity when this player dies.
    virtual void PlayerDied() = 0;
    virtual float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) = 0;
};

// Loot the adjacency map follows (AIAdjacentEntitiesWeightMapper). The arena calls the
// matching Register at creation, and tells the map of the end through the handle it got.
enum class AdjacentEntityKind { Pickup = 0, Crate = 1, BuffWall = 2 };

class BotHooks {
public:
    // Factories: the player entity adds these components to its own object.
    static inline std::function<IBotBrainActivator*(Engine::GameObject&, IBotPlayer&)> AddBotBrainActivator =
        [](Engine::GameObject&, IBotPlayer&) -> IBotBrainActivator* { return nullptr; };
    static inline std::function<IPlayerNavigator*(Engine::GameObject&, IBotPlayer&)> AddPlayerNavigator =
        [](Engine::GameObject&, IBotPlayer&) -> IPlayerNavigator* { return nullptr; };
    static inline std::function<IPlayerTargetsManager*(Engine::GameObject&, IBotPlayer&)> AddPlayerTargetsManager =
        [](Engine::GameObject&, IBotPlayer&) -> IPlayerTargetsManager* { return nullptr; };
    static inline std::function<std::unique_ptr<IPlayerAIWeightResolver>()> CreatePlayerAIWeightResolver =
        []() -> std::unique_ptr<IPlayerAIWeightResolver> { return nullptr; };

    // AIAdjacentEntitiesWeightMapper: ResetMapper before the arena's loot is created; each
    // pickup (with its PickupType as an int), crate and buff wall registered at creation and
    // unregistered exactly once at its end (collected, destroyed). Unregistering an entity
    // that is not registered does nothing.
    static inline std::function<void()> ResetAdjacencyMapper = [] {};
    static inline std::function<void(IAIWeightEntity&, AdjacentEntityKind, int pickupType)> RegisterAdjacentEntity =
        [](IAIWeightEntity&, AdjacentEntityKind, int) {};
    static inline std::function<void(IAIWeightEntity&)> UnregisterAdjacentEntity = [](IAIWeightEntity&) {};

    // Notifications the bots follow (raised on the authority by their owners):
    // AttackEventsManager.OnAuthorityAttackCreated (combat), PickupsManager's
    // AuthorityPickupsCreatedAtPosition and AuthorityPickupCollected, a crate's OnDestroyed or a
    // buff wall's OnAuthorityDestroyed (arena), PlayerEntitiesManager.AuthorityOnPlayerDied.
    static inline std::function<void(const BotAttackEventData&)> AuthorityAttackCreated =
        [](const BotAttackEventData&) {};
    static inline std::function<void(glm::vec3)> AuthorityPickupsCreatedAtPosition = [](glm::vec3) {};
    static inline std::function<void(IAIWeightEntity& pickup)> AuthorityPickupCollected = [](IAIWeightEntity&) {};
    static inline std::function<void(IAIWeightEntity& crateOrBuffWall)> AuthorityLootDestroyed = [](IAIWeightEntity&) {};
    static inline std::function<void(IBotPlayer& player)> AuthorityOnPlayerDied = [](IBotPlayer&) {};

    // AIWeightHelper, for the arena objects' weights.
    // GetWeightOfArenaCrateOrBuffWall(searcher, entity, hpRatio): golden tells a golden crate.
    static inline std::function<float(IBotPlayer&, IAIWeightEntity&, AdjacentEntityKind, bool golden, float hpRatio)>
        GetWeightOfArenaCrateOrBuffWall =
            [](IBotPlayer&, IAIWeightEntity&, AdjacentEntityKind, bool, float) { return 0.0f; };
    // GetAdjacentEntitiesWeightBonus(searcher, entity).
    static inline std::function<float(IBotPlayer&, IAIWeightEntity&)> GetAdjacentEntitiesWeightBonus =
        [](IBotPlayer&, IAIWeightEntity&) { return 0.0f; };
    // GetWeightReductionRatio01ForEntityInStorm(position): depth in the storm at 25 % a metre.
    static inline std::function<float(glm::vec3)> GetWeightReductionRatio01ForEntityInStorm =
        [](glm::vec3) { return 0.0f; };
};

}  // namespace Ruvo::Match
