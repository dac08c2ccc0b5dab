/*
 * Assembles the node tree of one bot and passes the fixed step on to its root. Activate fills the
 * agent that the nodes share, and Build then reads the match type once and attaches only the
 * branches that apply. Movement and attack options are attached as pairs of an action and a weight
 * resolver, while the target setters run beside both selectors. The selectors' options read their
 * targets through the agent's targets manager at each use, so a target that changes later needs no
 * rebuild.
 */
#include "match/bots/AIBehaviourTree.h"

#include "engine/core/Log.h"
#include "match/bots/AIAttackActions.h"
#include "match/bots/AIMovementActions.h"
#include "match/bots/AIWeightHelper.h"
#include "match/bots/AITargetSetters.h"
#include "match/bots/BotBrain.h"
#include "match/bots/BotMatch.h"
#include "match/bots/BotRandom.h"
#include "match/bots/PlayerTargetsManager.h"

namespace Ruvo::Match::Bots {


// The player, brain and genom are kept as pointers, so they must outlive the tree's use of them.
// The agent is filled first because the check below and Build both read it.
void AIBehaviourTree::Activate(IBotPlayer& player, BotBrain& brain, const BotGenom& genom) {
    _agent.Player = &player;
    _agent.Brain = &brain;
    _agent.Random = &brain.Random();
    _agent.Genom = &genom;
    // Every node reads the bot's targets manager: without one the bot gets no tree.
    if (!_agent.Targets()) {
        // The tree stays inactive without a root, so FixedUpdate does nothing for this bot.
        Engine::Log::Error("AIBehaviourTree: player " + player.PlayerName() + " has no targets manager; no tree built");
        return;
    }
    Build();
    _isActive = true;
}

// Each call takes a draw from the brain's random stream. Adding, removing or reordering calls in
// Build changes the later periods and whatever else is drawn from that stream afterwards.
float AIBehaviourTree::GetRandomDelay(float delay) { return delay * BotRandom::Range(*_agent.Random, 0.9f, 1.1f); }

void AIBehaviourTree::FixedUpdate() {
    if (_isActive && _root) _root->BaseTick();
}

void AIBehaviourTree::Build() {
    const auto* match = CurrentMatch();
    // A player that cannot collect pickups is treated like an NPC throughout Build and gets no
    // loot, door or teleporter branches.
    const bool npc = _agent.Player->IsNPC() || !_agent.Player->CanCollectPickups();
    // Without a current match all these flags are false, and only the branches common to every
    // match are built.
    const bool pickups = match && match->MatchHasPickups();
    const bool crates = match && match->MatchHasCrates();
    const bool capture = match && match->IsCaptureCoinMatch();
    const bool baseBusters = match && match->IsBaseBustersMatch();
    const bool territory = match && match->IsTerritoryControlMatch();
    const bool buffWalls = match && match->DestructiblesManager() && match->DestructiblesManager()->HasBuffWalls();
    // Nodes may hold this reference, as the firing actions do, so it must name the member and not
    // a local copy.
    const BotAgent& a = _agent;

    // The order of these three children is the order of the match: before the fight, during it and
    // after it.
    _root = std::make_unique<AISequenceNode>();
    _root->AttachChild(std::make_unique<AIWaitForMatchStart>());
    auto* toEnd = _root->AttachChild(std::make_unique<AIWaitForMatchToEnd>());
    _root->AttachChild(std::make_unique<AIWhileMatchFightingEnded>());
    // Alternates between the two states of the bot: the first child carries all behaviour while it
    // is active, the second waits until it is active again.
    auto* life = toEnd->AttachChild(std::make_unique<AISelectorNode>(true));
    auto* inactive = life->AttachChild(std::make_unique<AIWaitForBecomingInactive>(a));
    life->AttachChild(std::make_unique<AIWaitForBecomingActive>(a));
    // The parents own the nodes. The three raw pointers kept as members are shortcuts into the
    // tree and are valid only as long as the root lives. The casts hold because each node is
    // created with that type in the same statement.
    _parallel = static_cast<AIParallelNode*>(inactive->AttachChild(std::make_unique<AIParallelNode>()));

    using W = AIWeightSelectorNode::WeightSelectorTypes;
    _movement = static_cast<AIWeightSelectorNode*>(
        _parallel->AttachChild(std::make_unique<AIWeightSelectorNode>(a, GetRandomDelay(1.0f), W::Movement)));
    // Half the movement period: between 0.45 and 0.55, against 0.9 to 1.1 for movement.
    const float attackPeriod = GetRandomDelay(1.0f) * 0.5f;
    _attack = static_cast<AIWeightSelectorNode*>(
        _parallel->AttachChild(std::make_unique<AIWeightSelectorNode>(a, attackPeriod, W::Attack)));

    AIWeightSelectorNode* movement = _movement;
    // Handed to the evade and pickup resolvers, which can thereby reset the selector they belong
    // to. It captures the node pointer and not the tree.
    auto reset = [movement] { movement->ResetSelector(); };
    auto slotWeight = [](auto weigh) { return std::function<float(const BotAgent&)>(weigh); };
    auto& m = *_movement;
    m.AttachChild(std::make_unique<AIRoam>(a), std::make_unique<AIRoamWeightResolver>(a));
    m.AttachChild(std::make_unique<AIEvadeAttack>(a), std::make_unique<AIEvadeAttackWeightResolver>(a, reset));
    m.AttachChild(std::make_unique<AIChaseEnemy>(a), std::make_unique<AIChaseEnemyWeightResolver>(a));
    m.AttachChild(std::make_unique<AIFleeFromEnemy>(a, 180.0f, 260.0f, 2.0f, 0.5f),
                  std::make_unique<AIFleeFromEnemyWeightResolver>(a));
    m.AttachChild(std::make_unique<AIGoToSearchEnemyInGrass>(a), std::make_unique<AISearchForEnemyInGrassWeightResolver>(a));
    {
        // Walking to the grass and camping in it form one option with a single weight, so the
        // selector cannot pick the camping step on its own.
        auto camp = std::make_unique<AISequenceNode>();
        camp->AttachChild(std::make_unique<AIGoToCampInGrass>(a));
        camp->AttachChild(std::make_unique<AICampInGrass>(a));
        m.AttachChild(std::move(camp), std::make_unique<AICampInGrassSequenceWeightResolver>(a));
    }
    if (!npc) {
        // The slot is read through a function at each use, because the best teleporter can change
        // or vanish while the tree lives.
        m.AttachChild(std::make_unique<AIGoToEntitySlot>(a, "AIGoToBestTeleporter", static_cast<int>(BotBehaviour::GoToTeleport),
                                                         [](const BotAgent& g) -> IAIWeightEntity* { return g.Targets()->BestTeleporter(); }),
                      std::make_unique<AIEntitySlotWeightResolver>(a, slotWeight([](const BotAgent& g) {
                          auto* pad = g.Targets()->BestTeleporter();
                          // No teleporter gives weight 0, the same value the other slot lambdas
                          // use for a missing target.
                          return pad ? pad->GetAIWeight(*g.Player, false, true) : 0.0f;
                      })));
        m.AttachChild(std::make_unique<AIGoToEntitySlot>(a, "AIGoToBestLockedDoor", static_cast<int>(BotBehaviour::GoToUnlockDoor),
                                                         [](const BotAgent& g) { return g.Targets()->BestLockedDoor(); }),
                      std::make_unique<AIEntitySlotWeightResolver>(a, slotWeight([](const BotAgent& g) {
                          // A door is not asked for its own weight: any door in the slot gets this
                          // constant, whatever its distance.
                          return g.Targets()->BestLockedDoor() ? AIWeightHelper::TEMP_LOCKED_DOOR_WEIGHT_WHEN_HAVING_A_KEY
                                                               : 0.0f;
                      })));
        m.AttachChild(std::make_unique<AIGoToNearestCrate>(a), std::make_unique<AIGoToCrateWeightResolver>(a));
        if (pickups)
            m.AttachChild(std::make_unique<AIGoToNearestPickup>(a), std::make_unique<AIGoToPickupWeightResolver>(a, reset));
    }
    // Capture and base structure branches are not closed to NPCs, unlike the buff wall and
    // territory ones further down.
    if (capture)
        m.AttachChild(std::make_unique<AIGoToCaptureBase>(a),
                      std::make_unique<AIEntitySlotWeightResolver>(a, slotWeight([](const BotAgent& g) {
                          auto* area = g.Targets()->TargetTeamBaseDropArea();
                          // The target area can belong to either team, so the weight call is told
                          // whether it is the bot's own.
                          return area ? area->GetAIWeight(*g.Player, area->TeamId() == g.Player->TeamId(), false) : 0.0f;
                      })));
    if (baseBusters)
        m.AttachChild(std::make_unique<AIGoToEnemyBaseStructure>(a),
                      std::make_unique<AIEntitySlotWeightResolver>(a, slotWeight([](const BotAgent& g) {
                          auto* s = g.Targets()->BestEnemyBaseStructure();
                          // The structure is likewise weighed with a flag for the bot's own team.
                          return s ? s->GetAIWeight(*g.Player, s->TeamId() == g.Player->TeamId(), false) : 0.0f;
                      })));
    if (buffWalls && !npc)
        m.AttachChild(std::make_unique<AIGoToEntitySlot>(a, "AIGoToBestBuffWall", static_cast<int>(BotBehaviour::GoToBuffWall),
                                                         [](const BotAgent& g) -> IAIWeightEntity* { return g.Targets()->BestBuffWall(); }),
                      std::make_unique<AIEntitySlotWeightResolver>(a, slotWeight([](const BotAgent& g) {
                          auto* wall = g.Targets()->BestBuffWall();
                          // A wall is worth walking to only while the super charge bar is not
                          // full; with a full bar its weight is 0.
                          return wall && !g.Player->IsSuperChargebarFull() ? wall->GetAIWeight(*g.Player, false, false) : 0.0f;
                      })));
    if (territory && !npc)
        m.AttachChild(std::make_unique<AIGoToEntitySlot>(a, "AIGoToBestTerritoryController",
                                                         static_cast<int>(BotBehaviour::GoToTerritoryController),
                                                         [](const BotAgent& g) -> IAIWeightEntity* { return g.Targets()->BestTerritoryController(); }),
                      std::make_unique<AIEntitySlotWeightResolver>(a, slotWeight([](const BotAgent& g) {
                          auto* c = g.Targets()->BestTerritoryController();
                          // A controller already held by the bot's team weighs 0, so the bot does
                          // not walk back to it through this option.
                          return c && c->TeamId() != g.Player->TeamId() ? c->GetAIWeight(*g.Player, false, true) : 0.0f;
                      })));

    auto& k = *_attack;
    // Attacking enemies is the one attack option that every bot gets, in any match type.
    k.AttachChild(std::make_unique<AIFireAtBestEnemy>(a), std::make_unique<AIAttackPlayerWeightResolver>(a));
    if (!npc)
        k.AttachChild(std::make_unique<AIFireAtSlotTarget>(a, AIFireAtSlotTarget::Slot::Crate),
                      std::make_unique<AIAttackCrateWeightResolver>(a));
    // The attack options follow the same match flags as the movement options, so a bot that can
    // walk to such a target can also fire at it.
    if (capture)
        k.AttachChild(std::make_unique<AIFireAtCaptureEnemyBase>(a), std::make_unique<AIAttackCaptureEnemyBaseWeightResolver>(a));
    if (baseBusters)
        k.AttachChild(std::make_unique<AIFireAtEnemyBaseStructure>(a),
                      std::make_unique<AIAttackEnemyBaseStructureWeightResolver>(a));
    if (buffWalls && !npc)
        k.AttachChild(std::make_unique<AIFireAtSlotTarget>(a, AIFireAtSlotTarget::Slot::BuffWall),
                      std::make_unique<AIAttackBuffWallWeightResolver>(a));
    if (territory && !npc)
        k.AttachChild(std::make_unique<AIFireAtSlotTarget>(a, AIFireAtSlotTarget::Slot::TerritoryController),
                      std::make_unique<AIAttackTerritoryControllerWeightResolver>(a));

    // Setters are children of the parallel node and not of a selector, so they do not compete by
    // weight with movement or attack.
    auto setter = [&](auto node) { _parallel->AttachChild(std::move(node)); };
    // Every setter draws its own period. Two setters with a nominal 1 may get 0.93 and 1.08, so
    // their updates drift apart instead of falling on the same tick.
    setter(std::make_unique<AIBestEnemyToAttackSetter>(a, GetRandomDelay(1.0f)));
    setter(std::make_unique<AISearchEnemyGrassGroupIdSetter>(a, GetRandomDelay(1.0f)));
    setter(std::make_unique<AICampInGrassSetter>(a, GetRandomDelay(1.0f)));
    if (!npc) {
        setter(std::make_unique<AIBestTeleporterSetter>(a, GetRandomDelay(1.0f)));
        setter(std::make_unique<AIBestLockedDoorSetter>(a, GetRandomDelay(1.0f)));
        if (pickups) setter(std::make_unique<AINearestPickupSetter>(a, GetRandomDelay(1.0f)));
        if (crates) setter(std::make_unique<AINearestCrateSetter>(a, GetRandomDelay(1.0f)));
    }
    // Three times the usual period: between 2.7 and 3.3.
    if (capture) setter(std::make_unique<AITargetCaptureBaseSetter>(a, GetRandomDelay(1.0f) * 3.0f));
    if (baseBusters) {
        setter(std::make_unique<AITargetBaseStructureSetter>(a, GetRandomDelay(1.0f)));
        setter(std::make_unique<AIMyBaseStructureBestAttackerSetter>(a, GetRandomDelay(1.0f)));
        setter(std::make_unique<AITeamBaseDefenderSetter>(a, GetRandomDelay(1.0f)));
    }
    // Uses the same condition as the movement and attack options for buff walls; the three must
    // change together, and so must those for territory below.
    if (buffWalls && !npc) setter(std::make_unique<AIBestBuffWallSetter>(a, GetRandomDelay(1.0f)));
    if (territory && !npc) setter(std::make_unique<AIBestTerritoryControllerSetter>(a, GetRandomDelay(1.0f)));
}

}  // namespace Ruvo::Match::Bots
