#include "match/bots/BotHooksInstall.h"

#include "contracts/bots/BotContracts.h"
#include "match/bots/AIAdjacentEntitiesWeightMapper.h"
#include "match/bots/AIWeightHelper.h"
#include "match/bots/BotBrain.h"
#include "match/bots/BotEvents.h"
#include "match/bots/PlayerAIWeightResolver.h"
#include "match/bots/PlayerNavigator.h"
#include "match/bots/PlayerTargetsManager.h"

namespace Ruvo::Match::Bots {

void InstallBotHooks() {
    BotHooks::AddBotBrainActivator = [](Engine::GameObject& object, IBotPlayer& player) -> IBotBrainActivator* {
        auto* activator = object.AddComponent<BotBrainActivator>();
        activator->Bind(player);
        return activator;
    };
    BotHooks::AddPlayerNavigator = [](Engine::GameObject& object, IBotPlayer& player) -> IPlayerNavigator* {
        auto* navigator = object.AddComponent<PlayerNavigator>();
        navigator->Bind(player);
        return navigator;
    };
    BotHooks::AddPlayerTargetsManager = [](Engine::GameObject& object, IBotPlayer& player) -> IPlayerTargetsManager* {
        auto* targets = object.AddComponent<PlayerTargetsManager>();
        targets->Bind(player);
        return targets;
    };
    BotHooks::CreatePlayerAIWeightResolver = [] { return std::make_unique<PlayerAIWeightResolver>(); };
    BotHooks::ResetAdjacencyMapper = [] {
        AIAdjacentEntitiesWeightMapper::ResetMapper();
        CrateWeightReductionBySurroundingEnemiesResolver::ResetCache();
    };
    BotHooks::RegisterAdjacentEntity = [](IAIWeightEntity& entity, AdjacentEntityKind kind, int pickupType) {
        AIAdjacentEntitiesWeightMapper::Register(entity, kind, pickupType);
    };
    BotHooks::UnregisterAdjacentEntity = [](IAIWeightEntity& entity) { AIAdjacentEntitiesWeightMapper::Unregister(entity); };
    BotHooks::AuthorityAttackCreated = [](const AttackEventData& data) { BotEvents::AttackCreated.Raise(data); };
    BotHooks::AuthorityPickupsCreatedAtPosition = [](glm::vec3 p) { BotEvents::PickupsCreatedAtPosition.Raise(p); };
    BotHooks::AuthorityPickupCollected = [](IAIWeightEntity& pickup) { BotEvents::PickupCollected.Raise(pickup); };
    BotHooks::AuthorityLootDestroyed = [](IAIWeightEntity& loot) { BotEvents::LootDestroyed.Raise(loot); };
    BotHooks::AuthorityOnPlayerDied = [](IBotPlayer&) { PlayerTargetsManager::OnAnyPlayerDied(); };
    BotHooks::GetWeightOfArenaCrateOrBuffWall = [](IBotPlayer& searcher, IAIWeightEntity& entity, AdjacentEntityKind kind,
                                                   bool golden, float hpRatio) {
        return AIWeightHelper::GetWeightOfArenaCrateOrBuffWall(searcher, entity, kind, golden, hpRatio);
    };
    BotHooks::GetAdjacentEntitiesWeightBonus = [](IBotPlayer& searcher, IAIWeightEntity& entity) {
        return AIWeightHelper::GetAdjacentEntitiesWeightBonus(searcher, entity);
    };
    BotHooks::GetWeightReductionRatio01ForEntityInStorm = [](glm::vec3 position) {
        return AIWeightHelper::GetWeightReductionRatio01ForEntityInStorm(position);
    };
}

}  // namespace Ruvo::Match::Bots
