/*
 * Splits attacking into two families that the behaviour tree attaches in pairs: actions that shoot
 * and resolvers that weigh them. AIFireActionBase owns the pacing in Tick and leaves only
 * FiringAttempt to its subclasses. Actions and resolvers do not call each other; they agree by
 * reading the same targets through the bot's agent.
 */
#pragma once
// The attack actions (children of the attack weight selector) and their weight resolvers. An
// action makes one firing attempt every FireAtTargetCheckTicksCooldown + 1 ticks and never
// resolves.
#include "contracts/players/PlayerSearchHooks.h"
#include "match/bots/AINodes.h"
#include "match/bots/BotBehaviour.h"

namespace Ruvo::Match::Bots {

// Base of the firing leaves. A new one supplies a name, a behaviour and FiringAttempt, and gets
// the cooldown and the report to the brain from here.
class AIFireActionBase : public AINodeBase {
public:
    AIFireActionBase(const BotAgent& agent, BotBehaviour behaviour) : _agent(agent), _behaviour(behaviour) {
        Initialize(true);
    }
    int TicksToSkip() const { return _ticksToSkip; }

protected:
    // Leaves the countdown alone, so starting the action does not by itself cut a running cooldown
    // short.
    void Started() override {}
    void Tick() override;
    void ChildResolved(AINodeBase*) override {}
    // Called from Tick once the cooldown has run out. Having no target is a normal case: the
    // implementations return without a shot, and the cooldown starts all the same.
    virtual void FiringAttempt() = 0;
    bool CampingInGrass() const;

    // Refers to the agent held by AIBehaviourTree and does not copy it. The tree declares the
    // agent before the root node, so the nodes are destroyed first.
    const BotAgent& _agent;
    BotBehaviour _behaviour;
    // Starts at 0, so the first tick makes an attempt at once.
    int _ticksToSkip = 0;
};

class AIFireAtBestEnemy : public AIFireActionBase {
public:
    explicit AIFireAtBestEnemy(const BotAgent& agent) : AIFireActionBase(agent, BotBehaviour::FireAtEnemy) {}
    const char* Name() const override { return "AIFireAtBestEnemy"; }
    // Both rules are static and work from the options alone, so they need no node.
    static bool IsAllowedToAttack(const AttackOptions& options);
    static bool ShouldFireSuperShot(const AttackOptions& options);

protected:
    void FiringAttempt() override;
};

// Fires a regular shot at a standing target of one slot (crate, buff wall, territory
// controller), when it reaches.
class AIFireAtSlotTarget : public AIFireActionBase {
public:
    // A new value needs its own case in the constructor, in Name and in FiringAttempt; the first
    // two otherwise treat it as a territory controller.
    enum class Slot { Crate, BuffWall, TerritoryController };
    AIFireAtSlotTarget(const BotAgent& agent, Slot slot);
    const char* Name() const override;

protected:
    void FiringAttempt() override;

private:
    Slot _slot;
};

class AIFireAtCaptureEnemyBase : public AIFireActionBase {
public:
    explicit AIFireAtCaptureEnemyBase(const BotAgent& agent) : AIFireActionBase(agent, BotBehaviour::FireAtBase) {}
    const char* Name() const override { return "AIFireAtCaptureEnemyBase"; }

protected:
    void FiringAttempt() override;
};

class AIFireAtEnemyBaseStructure : public AIFireActionBase {
public:
    explicit AIFireAtEnemyBaseStructure(const BotAgent& agent) : AIFireActionBase(agent, BotBehaviour::FireAtBase) {}
    const char* Name() const override { return "AIFireAtEnemyBaseStructure"; }

protected:
    void FiringAttempt() override;
};

// ---- resolvers

class AIAttackPlayerWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;
};

class AIAttackCrateWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;
};

class AIAttackBuffWallWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;
};

class AIAttackCaptureEnemyBaseWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;

private:
    // Zero means not read yet; GetWeight fills it from the regular projectile.
    float _regularAttackDistance = 0.0f;
};

class AIAttackEnemyBaseStructureWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;

private:
    // Kept per resolver, and so per bot, because projectiles can differ between players.
    float _regularAttackDistance = 0.0f;
};

class AIAttackTerritoryControllerWeightResolver : public AIWeightResolver {
public:
    using AIWeightResolver::AIWeightResolver;
    float GetWeight() override;
};

}  // namespace Ruvo::Match::Bots
