/*
 * Pairs nodes that move a bot with resolvers that say how much such a move is worth at the moment.
 * An action sets its destination in Started and follows it in Tick; a resolver answers GetWeight.
 * Both reach the same targets manager through the agent, which is how a dodge worked out by a
 * resolver gets to the action that runs it. Two resolvers hold event subscriptions whose handlers
 * capture the object's address, so they must stay in place while subscribed.
 */
#pragma once
// The movement actions (children of the movement weight selector) and their weight resolvers.
#include <functional>
#include <vector>

#include "match/bots/AINodes.h"
#include "match/bots/BotEvents.h"

namespace Ruvo::Match::Bots {

// The preprocessor turns the class argument into the returned string, so a renamed class needs its
// argument changed too.
#define RUVO_BOT_NODE_NAME(Cls) \
    const char* Name() const override { return #Cls; }

class AIRoam : public AIGoToPositionBaseClass {
public:
    // Bounds the search, so a bot hemmed in by storm or walls costs ten draws at most.
    static constexpr int LOOP_MAX_TRIES = 10;
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AIRoam)
    glm::vec3 GetRandomPosition();

protected:
    void Started() override;
    void Tick() override;
};

class AIEvadeAttack : public AIGoToPositionBaseClass {
public:
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AIEvadeAttack)

protected:
    void Started() override;
    void Tick() override;
    void AgentReachedTarget() override;
};

class AIChaseEnemy : public AIGoToPositionBaseClass {
public:
    static constexpr float DESTINATION_DEVIATION_RADIUS = 1.5f;
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AIChaseEnemy)

protected:
    // Aims at once instead of waiting for the first interval in Tick.
    void Started() override { SetNewPosition(); }
    void Tick() override;

private:
    void SetNewPosition();
    float _timeToRecalculateDestination = 0.5f;
    float _lastDestinationCalculationTime = 0.0f;
};

class AIFleeFromEnemy : public AIGoToPositionBaseClass {
public:
    static constexpr int LOOP_MAX_TRIES = 10;
    // The angles are full cone widths in degrees, halved to either side when drawn. The two times
    // are the waits after a normal calculation and after one that found no point.
    AIFleeFromEnemy(const BotAgent& agent, float defaultAngle, float increasedAngle, float recalculate,
                    float recalculateWhenFailed)
        : AIGoToPositionBaseClass(agent), _defaultDeviationAngleFromEnemy(defaultAngle),
          _increasedDeviationAngleFromEnemy(increasedAngle), _timeToRecalculateDestination(recalculate),
          _timeToRecalculateDestinationWhenFailed(recalculateWhenFailed) {}
    RUVO_BOT_NODE_NAME(AIFleeFromEnemy)

protected:
    void Started() override { SetNewPosition(); }
    void Tick() override;

private:
    void SetNewPosition();
    glm::vec3 GetFleePosition(IBotPlayer& enemy);
    glm::vec3 GetRandomPositionInArena(IBotPlayer& enemy, bool increaseDeviation, bool allowEnemiesInPosition);
    float _defaultDeviationAngleFromEnemy, _increasedDeviationAngleFromEnemy;
    // Tick searches again only when the clock has passed this value; both exits of SetNewPosition
    // move it forward.
    float _nextDestinationCalculationTime = 0.0f;
    float _timeToRecalculateDestination, _timeToRecalculateDestinationWhenFailed;
};

class AIGoToSearchEnemyInGrass : public AIGoToPositionBaseClass {
public:
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AIGoToSearchEnemyInGrass)

protected:
    void Started() override;
    void Tick() override;

private:
    void GoToDestination();
    // The group last handled by GoToDestination; -1 means none.
    int _lastGrassGroupId = -1;
};

class AIGoToCampInGrass : public AIGoToPositionBaseClass {
public:
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AIGoToCampInGrass)

protected:
    void Started() override;
    void Tick() override;
    void AgentReachedTarget() override;
};

class AICampInGrass : public AIGoToPositionBaseClass {
public:
    static constexpr float DELAY_BTWEEN_REPOSITIONS_MIN = 0.7f;
    static constexpr float DELAY_BTWEEN_REPOSITIONS_ADDON = 1.0f;  // the pause is drawn in [MIN, ADDON]
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AICampInGrass)

protected:
    void Started() override;
    void Tick() override;

private:
    void ResetNextRepositionTime();
    // Health at the last check; a drop below it ends the camp.
    int _lastHp = 0;
    float _nextRepositionTime = 0.0f;
    // True from the choice of a new hiding spot until the navigator stops; the pause timer is
    // ignored meanwhile.
    bool _inRoute = false;
};

// Goes to one entity slot of the targets manager and succeeds on arrival.
class AIGoToEntitySlot : public AIGoToPositionBaseClass {
public:
    // The name pointer is kept, not the text, so the text must outlive the node, as a string
    // literal does. The slot function must not be empty, since calling an empty std::function
    // throws std::bad_function_call.
    AIGoToEntitySlot(const BotAgent& agent, const char* name, int behaviour,
                     std::function<IAIWeightEntity*(const BotAgent&)> slot)
        : AIGoToPositionBaseClass(agent), _name(name), _behaviour(behaviour), _slot(std::move(slot)) {}
    const char* Name() const override { return _name; }

protected:
    void Started() override;
    void Tick() override;

private:
    const char* _name;
    // A BotBehaviour held as a plain int; Tick casts it back.
    int _behaviour;
    std::function<IAIWeightEntity*(const BotAgent&)> _slot;
};

class AIGoToNearestCrate : public AIGoToPositionBaseClass {
public:
    static constexpr float RADIUS_MAX_AROUND_CRATE = 2.0f;
    static constexpr float DESTINATION_DEVIATION_RADIUS = 1.5f;
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AIGoToNearestCrate)

protected:
    void Started() override;
    void Tick() override;
};

class AIGoToNearestPickup : public AIGoToPositionBaseClass {
public:
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AIGoToNearestPickup)

protected:
    void Started() override;
    void Tick() override;

private:
    int _lastTickPickupId = -1;
};

class AIGoToCaptureBase : public AIGoToPositionBaseClass {
public:
    // The shortest distance drawn from another team's base, and the exact distance used when no
    // draw is walkable.
    static constexpr float DEFAULT_DISTANCE_FROM_ENEMY_BASE = 2.5f;
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AIGoToCaptureBase)

protected:
    void Started() override;
    void Tick() override;
};

class AIGoToEnemyBaseStructure : public AIGoToPositionBaseClass {
public:
    // Added to the structure's hit radius, so sampled points lie outside its edge.
    static constexpr float DISTANCE_FROM_BASE_BUFFER = 1.0f;
    using AIGoToPositionBaseClass::AIGoToPositionBaseClass;
    RUVO_BOT_NODE_NAME(AIGoToEnemyBaseStructure)

protected:
    void Started() override;
    void Tick() override;
};

// ---- weight resolvers

class AIRoamWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    // Constant and positive, so roaming still has weight when resolvers with a missing target
    // answer 0.
    float GetWeight() override { return 1.0f; }
};

class AIEvadeAttackWeightResolver : public AIWeightResolver {
public:
    static constexpr float PREDICTED_COLLISION_DISTANCE_BUFFER = 1.5f;
    // Limits how far the bot's own movement is followed in the prediction, as the attack's range
    // does for the attack.
    static constexpr float PREDICTED_COLLISION_MAX_PLAYER_DISTANCE = 10.0f;
    // How long an evasion may last before GetWeight cancels it, counted from the dodge roll.
    static constexpr float EVASION_TIME = 1.2f;
    static constexpr float EVADE_DISTANCE = 3.0f;
    // Degrees turned from the attack direction, three to each side. Order matters only between
    // equally near points, where the earlier angle is kept.
    static constexpr float evadeAngles[6] = {-70, -90, -110, 70, 90, 110};
    // Position is meaningful only when IsSuccess is true; a zero position alone doesn't signal
    // failure, as the origin is a possible point.
    struct EvasionPositionResult {
        bool IsSuccess = false;
        glm::vec3 Position{0.0f};
    };
    AIEvadeAttackWeightResolver(const BotAgent& agent, std::function<void()> selectorReset);
    float GetWeight() override;
    void AttackCreatedCallback(const BotAttackEventData& data);
    EvasionPositionResult GetEvasionPosition(glm::vec3 collisionPosition, glm::vec3 attackDirection);

private:
    std::function<void()> _selectorReset;
    float _timeToResetWeight = 0.0f;
    bool _pendingWeightReset = false;
    // Declared last and therefore destroyed first, before the callback and flags its handler uses.
    BotSubscription<const BotAttackEventData&> _subscription;
};

class AIChaseEnemyWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;
};

class AIFleeFromEnemyWeightResolver : public AIWeightResolver {
public:
    static constexpr float DISTANCE_FROM_STORM_BUFFER = 2.0f;
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;
};

class AISearchForEnemyInGrassWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;

private:
    // Filled by the player search; GetWeight asks only whether it is empty.
    std::vector<IBotPlayer*> _players;
};

class AICampInGrassSequenceWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;

private:
    // 0 means not read yet. Once set, it is reused for later camps too.
    float _weightWhenActive = 0.0f;
};

// The weight of one entity slot (teleporter, territory controller, buff wall, bases).
class AIEntitySlotWeightResolver : public AIWeightResolver {
public:
    // The function runs on each GetWeight, so it must deal with an empty slot itself.
    AIEntitySlotWeightResolver(const BotAgent& agent, std::function<float(const BotAgent&)> weight)
        : AIWeightResolver(agent), _weight(std::move(weight)) {}
    float GetWeight() override { return _weight(_agent); }

private:
    std::function<float(const BotAgent&)> _weight;
};

class AIGoToCrateWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;
};

class AIGoToPickupWeightResolver : public AIWeightResolver {
public:
    AIGoToPickupWeightResolver(const BotAgent& agent, std::function<void()> selectorReset);
    float GetWeight() override;

private:
    std::function<void()> _selectorReset;
    // Declared after _selectorReset, so it is destroyed before the callback its handler calls.
    BotSubscription<glm::vec3> _subscription;
};

}  // namespace Ruvo::Match::Bots
