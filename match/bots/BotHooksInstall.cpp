/*
 * Fills the function slots of two BotHooks types, one global and one in Ruvo::Match, so that the
 * rest of the match can reach the bots through them. The lambdas capture nothing: they forward to
 * static functions, raise the BotEvents lists, or create a component or resolver and hand it to
 * the caller. What state there is lives behind them, in the random streams, the adjacency map, the
 * crate cache and the event lists.
 */
#include "match/bots/BotHooksInstall.h"

#include "contracts/bots/BotContracts.h"
#include "contracts/bots/BotHooks.h"
#include "match/bots/BotDifficultyCalculator.h"
#include "match/bots/BotRandom.h"
#include "match/bots/AIAdjacentEntitiesWeightMapper.h"
#include "match/bots/AIWeightHelper.h"
#include "match/bots/BotBrain.h"
#include "match/bots/BotEvents.h"
#include "match/bots/PlayerAIWeightResolver.h"
#include "match/bots/PlayerNavigator.h"
#include "match/bots/PlayerTargetsManager.h"

namespace Ruvo::Match::Bots {

// Plain assignments: a second call replaces the slots and does not stack handlers.
void InstallBotHooks() {
    // What the match core's authority asks: names (the match's seed comes with the first
    // request of a match, so the bots' streams start from it), the difficulty, the map reset.
    ::BotHooks::GetRandomBotNames = [](int seed) {
        // Seed first, then shuffle: the seeding replaces the match stream the shuffle draws from.
        BotRandom::SetMatchSeed(seed);
        return BotNameGenerator::GetRandomBotNames();
    };
    ::BotHooks::GenerateBotName = [](int) { return BotNameGenerator::GenerateBotName(); };
    ::BotHooks::CalcDifficulty = [](int matches, int victories, int stars, int passes) {
        return BotDifficultyCalculator::CalcDifficulty(matches, victories, stars, passes);
    };
    ::BotHooks::ResetMapper = [] {
        // The crate cache drops no entry by itself, so without this pair of resets the entries of
        // earlier matches' objects would pile up.
        AIAdjacentEntitiesWeightMapper::ResetMapper();
        CrateWeightReductionBySurroundingEnemiesResolver::ResetCache();
    };
    Ruvo::Match::BotHooks::AddBotBrainActivator = [](Engine::GameObject& object, IBotPlayer& player) -> IBotBrainActivator* {
        auto* activator = object.AddComponent<BotBrainActivator>();
        activator->Bind(player);
        return activator;
    };
    Ruvo::Match::BotHooks::AddPlayerNavigator = [](Engine::GameObject& object, IBotPlayer& player) -> IPlayerNavigator* {
        auto* navigator = object.AddComponent<PlayerNavigator>();
        // Until Bind has run the navigator has no player, and its FixedUpdate returns at once.
        navigator->Bind(player);
        return navigator;
    };
    Ruvo::Match::BotHooks::AddPlayerTargetsManager = [](Engine::GameObject& object, IBotPlayer& player) -> IPlayerTargetsManager* {
        auto* targets = object.AddComponent<PlayerTargetsManager>();
        targets->Bind(player);
        return targets;
    };
    // The caller owns the resolver and must call Initialize on it; before that GetAIWeight logs an
    // error and returns 0.
    Ruvo::Match::BotHooks::CreatePlayerAIWeightResolver = [] { return std::make_unique<PlayerAIWeightResolver>(); };
    // Same two steps as the global ResetMapper hook; keep both in line when one changes.
    Ruvo::Match::BotHooks::ResetAdjacencyMapper = [] {
        AIAdjacentEntitiesWeightMapper::ResetMapper();
        CrateWeightReductionBySurroundingEnemiesResolver::ResetCache();
    };
    Ruvo::Match::BotHooks::RegisterAdjacentEntity = [](IAIWeightEntity& entity, AdjacentEntityKind kind, int pickupType) {
        AIAdjacentEntitiesWeightMapper::Register(entity, kind, pickupType);
    };
    Ruvo::Match::BotHooks::UnregisterAdjacentEntity = [](IAIWeightEntity& entity) { AIAdjacentEntitiesWeightMapper::Unregister(entity); };
    // Raise runs the subscribers before it returns, so the referenced data must stay alive for the
    // length of this call.
    Ruvo::Match::BotHooks::AuthorityAttackCreated = [](const BotAttackEventData& data) { BotEvents::AttackCreated.Raise(data); };
    Ruvo::Match::BotHooks::AuthorityPickupsCreatedAtPosition = [](glm::vec3 p) { BotEvents::PickupsCreatedAtPosition.Raise(p); };
    Ruvo::Match::BotHooks::AuthorityPickupCollected = [](IAIWeightEntity& pickup) { BotEvents::PickupCollected.Raise(pickup); };
    Ruvo::Match::BotHooks::AuthorityLootDestroyed = [](IAIWeightEntity& loot) { BotEvents::LootDestroyed.Raise(loot); };
    Ruvo::Match::BotHooks::AuthorityOnPlayerDied = [](IBotPlayer& dead) { PlayerTargetsManager::OnAnyPlayerDied(dead); };
    Ruvo::Match::BotHooks::GetWeightOfArenaCrateOrBuffWall = [](IBotPlayer& searcher, IAIWeightEntity& entity, AdjacentEntityKind kind,
                                                   bool golden, float hpRatio) {
        return AIWeightHelper::GetWeightOfArenaCrateOrBuffWall(searcher, entity, kind, golden, hpRatio);
    };
    Ruvo::Match::BotHooks::GetAdjacentEntitiesWeightBonus = [](IBotPlayer& searcher, IAIWeightEntity& entity) {
        return AIWeightHelper::GetAdjacentEntitiesWeightBonus(searcher, entity);
    };
    // The weighing code applies the ratio as base - base x ratio: a base of 100 at 0.25 becomes
    // 75.
    Ruvo::Match::BotHooks::GetWeightReductionRatio01ForEntityInStorm = [](glm::vec3 position) {
        return AIWeightHelper::GetWeightReductionRatio01ForEntityInStorm(position);
    };
}

}  // namespace Ruvo::Match::Bots
