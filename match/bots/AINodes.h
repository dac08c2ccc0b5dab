/*
 * Defines the contract between parents and children in a bot's decision tree, and the state each
 * kind of node keeps between ticks. Concrete nodes fill in Started, Tick and ChildResolved, while
 * BaseTick is the one entry that drives them and guards the status. Ownership runs downwards
 * through unique pointers, and Parent is a plain pointer back up for reporting results. Nodes that
 * need the bot share one BotAgent by reference. The constructor's Initialize argument decides
 * whether children are ticked automatically or by the node's own logic.
 */
#pragma once
// The behaviour tree's node framework: statuses, the tick protocol, sequences, selectors,
// parallels, the weight selector, the waits and the bases of the target setters and the
// go-to-position movement actions. Nodes own their children and resolvers. Everything counts
// in the fixed simulation step and reads game time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/bots/BotGenom.h"
#include "contracts/players/IBotPlayer.h"
#include "foundation/game/SeededRandom.h"

namespace Ruvo::Match::Bots {

class BotBrain;
class PlayerTargetsManager;
class PlayerNavigator;

// What every node of one bot's tree works with: the bot, its brain's random stream, its brain
// and its genome. Built by the tree; outlives every node.
struct BotAgent {
    IBotPlayer* Player = nullptr;
    SeededRandom* Random = nullptr;
    BotBrain* Brain = nullptr;
    const BotGenom* Genom = nullptr;
    // Both accessors look the object up through the player on each call, so nothing is cached here
    // that could go stale.
    PlayerTargetsManager* Targets() const;
    PlayerNavigator* Navigator() const;
};

// Scores one child of a weight selector. The selector asks again at each new choice and compares
// the results directly, so all resolvers under one selector must use the same scale.
class AIWeightResolver {
public:
    explicit AIWeightResolver(const BotAgent& agent) : _agent(agent) {}
    virtual ~AIWeightResolver() = default;
    // 0 or less: the child is not wanted now.
    virtual float GetWeight() = 0;

protected:
    // Held by reference, so the agent must stay at the same address for as long as the resolver
    // lives.
    const BotAgent& _agent;
};

// A node moves from Pending to Running on its first BaseTick and to Failure or Success when it
// resolves. Only Reset brings it back to Pending, and that is what makes it start again.
class AINodeBase {
public:
    enum class NodeStatus { Pending = 0, Running = 1, Failure = 2, Success = 3 };

    virtual ~AINodeBase() = default;
    // Called from the constructors of the derived nodes. It drops all children, so a later call
    // would empty the node.
    void Initialize(bool autoTickChildren);
    // Appends the child (and its resolver, null for children of anything but a weight
    // selector); returns the child.
    AINodeBase* AttachChild(std::unique_ptr<AINodeBase> child, std::unique_ptr<AIWeightResolver> weightResolver = {});
    // The entry point for parents. They must use it rather than Tick, or the node would never be
    // started.
    void BaseTick();
    void Success();
    void Failure();
    // Changes the status alone. Index, timers and children stay as they are, so whatever must
    // begin afresh has to be set again in Started.
    void Reset() { Status = NodeStatus::Pending; }
    bool Resolved() const { return Status == NodeStatus::Failure || Status == NodeStatus::Success; }
    // Compares addresses, and is false for an empty node.
    bool IsLastChild(const AINodeBase* child) const { return !Children.empty() && Children.back().get() == child; }
    void SetParent(AINodeBase* parent) { Parent = parent; }
    static void SendBehaviourTreeDebug(const std::string&) {}
    // A readable node name for tests and logs.
    virtual const char* Name() const = 0;

    // Not owned; null at the root and until the node is attached.
    AINodeBase* Parent = nullptr;
    std::vector<std::unique_ptr<AINodeBase>> Children;
    // Parallel to Children, with a null entry where a child has no resolver.
    std::vector<std::unique_ptr<AIWeightResolver>> ChildrenWeightResolvers;
    NodeStatus Status = NodeStatus::Pending;

protected:
    virtual void Started() = 0;
    virtual void Tick() = 0;
    // Called from inside the child's Success or Failure, so the child is still on the call stack
    // and must not be destroyed here.
    virtual void ChildResolved(AINodeBase* child) = 0;
    void ResetAllChildren();

    // The child in turn, for composites that run one at a time.
    int _childIndex = 0;
    bool _autoTickChildren = false;
};

// Runs its children in order, one at a time, and succeeds only if all of them do. Starting it
// again begins at the first child.
class AISequenceNode : public AINodeBase {
public:
    AISequenceNode() { Initialize(false); }
    const char* Name() const override { return "AISequenceNode"; }

protected:
    void Started() override;
    void Tick() override;
    void ChildResolved(AINodeBase* child) override;
};

// Tries its children in order until one succeeds or, when built to repeat, cycles through them
// without end.
class AISelectorNode : public AINodeBase {
public:
    explicit AISelectorNode(bool repeat) : _repeat(repeat) { Initialize(false); }
    const char* Name() const override { return "AISelectorNode"; }

protected:
    void Started() override {}
    void Tick() override;
    void ChildResolved(AINodeBase* child) override;

private:
    bool _repeat;
};

// Ticks all unresolved children in each step. One failure fails it, and success needs every child
// to have succeeded.
class AIParallelNode : public AINodeBase {
public:
    AIParallelNode() { Initialize(false); }
    const char* Name() const override { return "AIParallelNode"; }

protected:
    void Started() override {}
    void Tick() override;
    void ChildResolved(AINodeBase* child) override;
};

// Ticks only the child with the highest weight and chooses again after each cooldown or as soon as
// a child resolves. A running child is given up only for one that is clearly better. It never
// resolves itself.
class AIWeightSelectorNode : public AINodeBase {
public:
    enum class WeightSelectorTypes { Movement = 0, Attack = 1 };
    static constexpr int TICKS_TO_SKIP_AFTER_CHILD_RESOLVES = 1;

    AIWeightSelectorNode(const BotAgent& agent, float weightResolveCooldownTime, WeightSelectorTypes type)
        : _agent(agent), _weightResolveCooldownTime(weightResolveCooldownTime), _type(type) {
        Initialize(false);
    }
    const char* Name() const override { return "AIWeightSelectorNode"; }
    // Makes the choice due on the next tick that is not skipped. The running child is neither
    // reset nor dropped, so it still has its advantage in the comparison.
    void ResetSelector() { _nextWeightResolveTime = 0.0f; }
    // Keeps the last index even when no child has weight, so read it together with
    // NoTargetsWithWeightFound.
    int CurrentIndex() const { return _childIndex; }
    bool NoTargetsWithWeightFound() const { return _noTargetsWithWeightFound; }
    float Period() const { return _weightResolveCooldownTime; }
    WeightSelectorTypes Type() const { return _type; }

protected:
    void Started() override {}
    void Tick() override;
    void ChildResolved(AINodeBase* child) override;

private:
    // False when a child has no resolver (logged as an error; the tick is abandoned).
    bool ResolveWeights();

    const BotAgent& _agent;
    float _weightResolveCooldownTime;
    float _nextWeightResolveTime = 0.0f;
    // While true, no child is ticked; the next resolve clears it first.
    bool _noTargetsWithWeightFound = false;
    int _ticksToSkip = 0;
    WeightSelectorTypes _type;
};

// The waits of the tree's frame.
class AIWaitForMatchStart : public AINodeBase {
public:
    AIWaitForMatchStart() { Initialize(true); }
    const char* Name() const override { return "AIWaitForMatchStart"; }

protected:
    void Started() override {}
    void Tick() override;
    void ChildResolved(AINodeBase*) override {}
};

class AIWaitForMatchToEnd : public AINodeBase {
public:
    AIWaitForMatchToEnd() { Initialize(true); }
    const char* Name() const override { return "AIWaitForMatchToEnd"; }

protected:
    void Started() override {}
    void Tick() override;
    void ChildResolved(AINodeBase*) override {}
};

// Keeps its children running as long as the bot is alive and not teleporting, and succeeds on the
// first tick when that no longer holds.
class AIWaitForBecomingInactive : public AINodeBase {
public:
    explicit AIWaitForBecomingInactive(const BotAgent& agent) : _agent(agent) { Initialize(false); }
    const char* Name() const override { return "AIWaitForBecomingInactive"; }

protected:
    void Started() override {}
    void Tick() override;
    void ChildResolved(AINodeBase*) override {}

private:
    const BotAgent& _agent;
};

class AIWaitForBecomingActive : public AINodeBase {
public:
    explicit AIWaitForBecomingActive(const BotAgent& agent) : _agent(agent) { Initialize(true); }
    const char* Name() const override { return "AIWaitForBecomingActive"; }

protected:
    void Started() override {}
    void Tick() override;
    void ChildResolved(AINodeBase*) override {}

private:
    const BotAgent& _agent;
};

// Never resolves; it only keeps its children ticking through the automatic ticking.
class AIWhileMatchFightingEnded : public AINodeBase {
public:
    AIWhileMatchFightingEnded() { Initialize(true); }
    const char* Name() const override { return "AIWhileMatchFightingEnded"; }

protected:
    void Started() override {}
    void Tick() override {}
    void ChildResolved(AINodeBase*) override {}
};

// Searches once on start and then each time the cooldown has run out. Derived classes supply the
// search in SetTarget and may add work for the start and for the ticks in between.
class AITargetSetterBaseClass : public AINodeBase {
public:
    AITargetSetterBaseClass(const BotAgent& agent, float searchCooldown)
        : _agent(agent), _searchCooldown(searchCooldown) {
        Initialize(true);
    }
    // Makes a search due without running it, so it can be called from an event handler in the
    // middle of a step.
    void ResetCooldown();
    void SetNextSearchTimeAndTarget();
    float SearchCooldown() const { return _searchCooldown; }

protected:
    void Started() override;
    void Tick() override;
    void ChildResolved(AINodeBase*) override {}
    virtual void SetTarget() = 0;
    virtual void StartedExtension() {}
    virtual void TickExtension() {}

    const BotAgent& _agent;
    float _nextSearchTime = 0.0f;
    float _searchCooldown;
};

// Common ground for movement actions: derived nodes choose the destination and call the helpers,
// and the base handles camp state, small destination changes and refusals by the navigator.
class AIGoToPositionBaseClass : public AINodeBase {
public:
    static constexpr float MIN_DISTANCE_TO_KEEP_OLD_DESTINATION = 5.0f;
    static constexpr float DESTINATIONS_DELTA_RATIO_TO_KEEP_OLD_DESTINATION = 0.25f;

    explicit AIGoToPositionBaseClass(const BotAgent& agent) : _agent(agent) { Initialize(true); }

protected:
    void ChildResolved(AINodeBase*) override {}
    virtual void AgentReachedTarget() {}

    void SetDestination(glm::vec3 newDestination, bool isCampInGrass);
    void SetDestinationWithRandomDeviation(glm::vec3 newDestination, float deviationRadius, bool isCampInGrass);
    void SetDestinationByEntity(IAIWeightEntity* targetEntity);
    void SetDestinationSub(glm::vec3 newDestination, bool isCampInGrass, bool randomDeviation, float deviationRadius);
    bool ShouldKeepOldDestination(glm::vec3 newDestination, bool isCampInGrass) const;
    // Arrival is read from the navigator being enabled but no longer navigating, so a disabled one
    // never counts as arrived.
    void CheckIfAgentReachedTarget(bool resolveSuccessIfTrue);
    void TargetDoesNotExist() { Failure(); }
    bool IsAgentDisabled() const;

    const BotAgent& _agent;
};

}  // namespace Ruvo::Match::Bots
