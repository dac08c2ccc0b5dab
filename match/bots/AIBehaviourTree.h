#pragma once
// A bot's behaviour tree: built once when its brain starts, ticked every fixed step while
// active. Root: wait for the fight, then (while the fight lasts) a repeating life cycle whose
// active half runs, side by side, the movement selector, the attack selector and the target
// setters; after the fight it idles. Which children the three hold depends on the match type
// and on whether the bot is an NPC guard, decided once at build.
#include <memory>

#include "contracts/bots/BotGenom.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Object.h"
#include "match/bots/AINodes.h"

namespace Ruvo::Match::Bots {

class BotBrain;

class AIBehaviourTree : public Engine::Component {
public:
    void Activate(IBotPlayer& player, BotBrain& brain, const BotGenom& genom);
    bool IsActive() const { return _isActive; }
    const BotGenom& Genom() const { return *_agent.Genom; }
    // delay x a uniform draw in [0.9, 1.1] (the brain's stream).
    float GetRandomDelay(float delay);

    AISequenceNode* Root() const { return _root.get(); }
    AIParallelNode* MatchBehaviour() const { return _parallel; }
    AIWeightSelectorNode* MovementSelector() const { return _movement; }
    AIWeightSelectorNode* AttackSelector() const { return _attack; }
    const BotAgent& Agent() const { return _agent; }

    void FixedUpdate() override;

private:
    void Build();

    BotAgent _agent;
    std::unique_ptr<AISequenceNode> _root;
    AIParallelNode* _parallel = nullptr;
    AIWeightSelectorNode* _movement = nullptr;
    AIWeightSelectorNode* _attack = nullptr;
    bool _isActive = false;
};

}  // namespace Ruvo::Match::Bots
