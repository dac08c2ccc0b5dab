/*
 * Runs a bot's decision tree one step at a time. A parent calls BaseTick on a child, and the child
 * ends through Success or Failure, which call the parent's ChildResolved at once, inside the
 * child's own tick. The first BaseTick only starts a node, so its Tick comes one call later.
 * Composites keep their place in _childIndex and decide in ChildResolved whether to move on,
 * resolve or begin again. The movement base hands destinations to the navigator and fails when one
 * is refused.
 */
#include "match/bots/AINodes.h"

#include <sstream>

#include "engine/core/Log.h"
#include "match/bots/BotMatch.h"
#include "match/bots/PlayerNavigator.h"
#include "match/bots/PlayerTargetsManager.h"

namespace Ruvo::Match::Bots {

// Null without a player or when its targets manager is of another class, so the result needs a
// test before use.
PlayerTargetsManager* BotAgent::Targets() const {
    return Player ? dynamic_cast<PlayerTargetsManager*>(Player->TargetsManager()) : nullptr;
}
PlayerNavigator* BotAgent::Navigator() const {
    return Player ? dynamic_cast<PlayerNavigator*>(Player->Navigator()) : nullptr;
}

// ---- base

void AINodeBase::Initialize(bool autoTickChildren) {
    Parent = nullptr;
    // The vector owns the nodes, so clearing it destroys the whole subtree; children must be
    // attached after this call.
    Children.clear();
    ChildrenWeightResolvers.clear();
    Status = NodeStatus::Pending;
    _childIndex = 0;
    _autoTickChildren = autoTickChildren;
}

AINodeBase* AINodeBase::AttachChild(std::unique_ptr<AINodeBase> child, std::unique_ptr<AIWeightResolver> resolver) {
    child->SetParent(this);
    // Both vectors grow together, even when the resolver is null, so that one index means the same
    // child in each.
    Children.push_back(std::move(child));
    ChildrenWeightResolvers.push_back(std::move(resolver));
    return Children.back().get();
}

void AINodeBase::BaseTick() {
    // Only Success stops a node here. A failed node would be ticked again, so a parent that must
    // avoid this checks the status first, as the parallel does.
    if (Status == NodeStatus::Success) return;
    if (Status == NodeStatus::Pending) {
        Status = NodeStatus::Running;
        Started();
        return;
    }
    Tick();
    // This runs even if Tick has just resolved the node, so its children still get a tick in that
    // call.
    if (_autoTickChildren)
        for (auto& child : Children) child->BaseTick();
}

void AINodeBase::Success() {
    // The status must be set before the parent is told: ChildResolved reads it and may put this
    // node back to Pending straight away.
    Status = NodeStatus::Success;
    if (Parent) Parent->ChildResolved(this);
}

void AINodeBase::Failure() {
    Status = NodeStatus::Failure;
    if (Parent) Parent->ChildResolved(this);
}

void AINodeBase::ResetAllChildren() {
    // Reaches direct children only. Deeper levels keep their status until their own parent resets
    // them, as a sequence does when it starts.
    for (auto& child : Children) child->Reset();
}

// ---- composites

void AISequenceNode::Started() {
    _childIndex = 0;
    ResetAllChildren();
}

void AISequenceNode::Tick() {
    if (_childIndex < static_cast<int>(Children.size())) Children[static_cast<size_t>(_childIndex)]->BaseTick();
}

// With three children, the first two successes move the index from 0 to 1 to 2 and the third
// resolves the sequence. The next child is first ticked on the sequence's next tick, not in this
// call.
void AISequenceNode::ChildResolved(AINodeBase* child) {
    if (child->Status == NodeStatus::Failure) {
        Failure();
    } else if (IsLastChild(child)) {
        Success();
    } else {
        ++_childIndex;
    }
}

void AISelectorNode::Tick() {
    if (_childIndex < static_cast<int>(Children.size())) Children[static_cast<size_t>(_childIndex)]->BaseTick();
}

void AISelectorNode::ChildResolved(AINodeBase* child) {
    // A repeating selector ignores how the child ended and never resolves itself. With two
    // children the index goes 0, 1, 0, and all are set to Pending at the wrap so that BaseTick
    // starts them again.
    if (_repeat) {
        if (IsLastChild(child)) {
            _childIndex = 0;
            ResetAllChildren();
        } else {
            ++_childIndex;
        }
        return;
    }
    // The mirror of the sequence: the first success ends it, and it fails only once the last child
    // has failed.
    if (child->Status == NodeStatus::Success) {
        Success();
    } else if (IsLastChild(child)) {
        Failure();
    } else {
        ++_childIndex;
    }
}

void AIParallelNode::Tick() {
    // Resolved children are passed over, since BaseTick would run a failed one again. The loop
    // goes on after a failure, so later children still get this step's tick.
    for (auto& child : Children)
        if (child->Status == NodeStatus::Pending || child->Status == NodeStatus::Running) child->BaseTick();
}

void AIParallelNode::ChildResolved(AINodeBase* child) {
    if (child->Status == NodeStatus::Failure) {
        Failure();
        return;
    }
    for (auto& c : Children)
        if (c->Status != NodeStatus::Success) return;
    Success();
}

// ---- weight selector

void AIWeightSelectorNode::Tick() {
    if (_ticksToSkip > 0) {
        --_ticksToSkip;
        return;
    }
    // The comparison is strict, so a time set to Now() leads to a new choice only once the clock
    // has moved on.
    if (_nextWeightResolveTime < Now() && !ResolveWeights()) return;
    if (_noTargetsWithWeightFound) return;
    if (_childIndex >= 0 && _childIndex < static_cast<int>(Children.size()))
        Children[static_cast<size_t>(_childIndex)]->BaseTick();
}

bool AIWeightSelectorNode::ResolveWeights() {
    if (Children.empty()) return false;
    _noTargetsWithWeightFound = false;
    // Set before the resolvers are asked, so after a missing resolver the next attempt also waits
    // for the cooldown.
    _nextWeightResolveTime = Now() + _weightResolveCooldownTime;
    float bestWeight = 0.0f;
    int bestIndex = -1;
    for (size_t i = 0; i < Children.size(); ++i) {
        auto* resolver = ChildrenWeightResolvers[i].get();
        if (!resolver) {
            Engine::Log::Error("No resolver found for child");
            return false;
        }
        const float weight = resolver->GetWeight();
        // Starting from 0 with a strict test drops unwanted children and gives a tie to the child
        // attached first.
        if (weight > bestWeight) {
            bestWeight = weight;
            bestIndex = static_cast<int>(i);
        }
    }
    if (bestIndex < 0) {
        _noTargetsWithWeightFound = true;
        return true;
    }
    float currentWeight = 0.0f;
    auto& current = Children[static_cast<size_t>(_childIndex)];
    // A running child is defended by the genome's ratio. At 1.25, a current weight of 100 counts
    // as 125: a rival at 120 is refused and one at 130 takes over. A child that is not running
    // counts as 0, so the best one always replaces it.
    if (current->Status == NodeStatus::Running)
        currentWeight = ChildrenWeightResolvers[static_cast<size_t>(_childIndex)]->GetWeight() *
                        _agent.Genom->General.WeightAdvantageRatioToSwitchTarget;
    if (bestWeight > currentWeight) {
        current->Reset();
        _childIndex = bestIndex;
    }
    return true;
}

// Any result leads to a fresh choice. The skipped tick lets the clock pass the time stored here,
// so the strict test in Tick succeeds on the tick after it.
void AIWeightSelectorNode::ChildResolved(AINodeBase*) {
    _childIndex = 0;
    ResetAllChildren();
    _nextWeightResolveTime = Now();
    _ticksToSkip = TICKS_TO_SKIP_AFTER_CHILD_RESOLVES;
}

// ---- waits

void AIWaitForMatchStart::Tick() {
    const auto* match = CurrentMatch();
    if (match && match->MatchFightingEnabled()) Success();
}

void AIWaitForMatchToEnd::Tick() {
    const auto* match = CurrentMatch();
    // A missing match counts as ended, whereas the wait for the start keeps waiting without one.
    if (!match || !match->MatchFightingEnabled()) Success();
}

void AIWaitForBecomingInactive::Tick() {
    if (!_agent.Player->IsAlive() || _agent.Player->IsTeleporting()) {
        // The navigator is disabled before Success, so movement is already off when the parent
        // reacts.
        if (auto* navigator = _agent.Player->Navigator()) navigator->Disable();
        Success();
        return;
    }
    // Children are ticked by hand because automatic ticking would also run them in the step that
    // finds the bot inactive.
    for (auto& child : Children) child->BaseTick();
}

void AIWaitForBecomingActive::Tick() {
    if (_agent.Player->IsAlive() && !_agent.Player->IsTeleporting()) Success();
}

// ---- target setters

void AITargetSetterBaseClass::ResetCooldown() { _nextSearchTime = Now(); }

void AITargetSetterBaseClass::SetNextSearchTimeAndTarget() {
    _nextSearchTime = Now() + _searchCooldown;
    SetTarget();
}

void AITargetSetterBaseClass::Started() {
    // The time is set before the search, so a cooldown reset made during SetTarget is kept.
    _nextSearchTime = Now() + _searchCooldown;
    SetTarget();
    StartedExtension();
}

void AITargetSetterBaseClass::Tick() {
    if (_nextSearchTime < Now()) {
        _nextSearchTime = Now() + _searchCooldown;
        SetTarget();
    } else {
        // The extension runs only on ticks without a search.
        TickExtension();
    }
}

// ---- go to position

void AIGoToPositionBaseClass::SetDestination(glm::vec3 newDestination, bool isCampInGrass) {
    SetDestinationSub(newDestination, isCampInGrass, false, 0.0f);
}

void AIGoToPositionBaseClass::SetDestinationWithRandomDeviation(glm::vec3 newDestination, float deviationRadius,
                                                               bool isCampInGrass) {
    SetDestinationSub(newDestination, isCampInGrass, true, deviationRadius);
}

void AIGoToPositionBaseClass::SetDestinationByEntity(IAIWeightEntity* targetEntity) {
    if (!targetEntity) return;
    SetDestination(targetEntity->WeightPosition(), false);
}

void AIGoToPositionBaseClass::SetDestinationSub(glm::vec3 newDestination, bool isCampInGrass, bool randomDeviation,
                                               float deviationRadius) {
    // Any destination other than a camp ends the camp, even if the old destination is then kept.
    if (!isCampInGrass)
        if (auto* targets = _agent.Targets()) targets->DeactivateCampInGrass();
    if (ShouldKeepOldDestination(newDestination, isCampInGrass)) return;
    auto* navigator = _agent.Navigator();
    if (navigator && navigator->SetDestination(newDestination, randomDeviation, deviationRadius)) return;
    const auto& p = *_agent.Player;
    const glm::vec3 at = p.Position();
    std::ostringstream line;
    line << ">>>>>>>>>>>>> FAILED SETTING DESTINATION ( id: " << p.Id() << "  name: " << p.PlayerName()
         << "  ruvan: " << p.RuvanName() << "  player position: (" << at.x << ", " << at.y << ", " << at.z
         << "), required destination: (" << newDestination.x << ", " << newDestination.y << ", " << newDestination.z
         << "), is camp in grass: " << (isCampInGrass ? "True" : "False") << " )";
    Engine::Log::Error(line.str());
    // This fails the node and informs its parent before returning, so the caller may find itself
    // already resolved.
    TargetDoesNotExist();
}

bool AIGoToPositionBaseClass::ShouldKeepOldDestination(glm::vec3 newDestination, bool isCampInGrass) const {
    const auto* navigator = _agent.Navigator();
    if (isCampInGrass || !navigator || !navigator->IsNavigating()) return false;
    const float toNew = DistanceXZ(_agent.Player->Position(), newDestination);
    // Close targets are always set anew, which also keeps the division below away from zero.
    if (toNew < MIN_DISTANCE_TO_KEEP_OLD_DESTINATION) return false;
    // For a new destination 20 away, an old one 4 from it gives 0.2 and is kept, while one 6 from
    // it gives 0.3 and is replaced. This spares a new path for small shifts of a distant target.
    return DistanceXZ(navigator->DestinationQuiet(), newDestination) / toNew <
           DESTINATIONS_DELTA_RATIO_TO_KEEP_OLD_DESTINATION;
}

void AIGoToPositionBaseClass::CheckIfAgentReachedTarget(bool resolveSuccessIfTrue) {
    const auto* navigator = _agent.Navigator();
    if (navigator && navigator->IsEnabled() && !navigator->IsNavigating()) {
        // The hook runs before Success, while the parent has not yet moved on.
        AgentReachedTarget();
        if (resolveSuccessIfTrue) Success();
    }
}

bool AIGoToPositionBaseClass::IsAgentDisabled() const {
    const auto* navigator = _agent.Navigator();
    return !navigator || !navigator->IsEnabled();
}

}  // namespace Ruvo::Match::Bots
