/*
 * Declares the periodic searches that feed a bot's targets manager. Each class inherits its timing
 * from AITargetSetterBaseClass and supplies SetTarget, while those that must react between
 * searches also override an extension hook or hold event subscriptions. Setters without state of
 * their own are generated by a macro, since they differ only in name and search.
 */
#pragma once
// The target setters: leaves of the match-behaviour parallel that choose what is worth acting
// on and write it into the bot's targets manager (or its team record); they never resolve.
#include <vector>

#include "match/bots/AINodes.h"
#include "match/bots/BotEvents.h"

namespace Ruvo::Match::Bots {

// Declares a setter with inherited constructors and its class name as the node name. SetTarget
// still needs a definition in the source file. A setter that needs fields or hooks has to be
// written out in full.
#define RUVO_BOT_SETTER(Cls)                                                                   \
    class Cls : public AITargetSetterBaseClass {                                               \
    public:                                                                                    \
        using AITargetSetterBaseClass::AITargetSetterBaseClass;                                \
        const char* Name() const override { return #Cls; }                                     \
                                                                                               \
    protected:                                                                                 \
        void SetTarget() override;                                                             \
    };

// Keeps an enemy chosen, and reacts to the loss of the target between two regular searches.
class AIBestEnemyToAttackSetter : public AITargetSetterBaseClass {
public:
    static constexpr float NEXT_TARGET_SET_DELAY = 0.5f;
    using AITargetSetterBaseClass::AITargetSetterBaseClass;
    const char* Name() const override { return "AIBestEnemyToAttackSetter"; }

protected:
    void SetTarget() override;
    void TickExtension() override;

private:
    IBotPlayer* GetBestEnemy();
    // True once a target has been seen on a tick without a search; cleared by the early attempt
    // after its loss.
    bool _lastTickPlayerIsAlive = false;
    float _nextTargetSetMinTime = 0.0f;
    bool _indicesBuilt = false;
    // Positions in the match's player list, valid only together with a bounds and null check.
    std::vector<int> _cachedListOfPlayerIndices;
};

// Decides when the bot hides in grass, where, and for how long. Attempts are limited by a timer
// and a random draw, and a running camp is checked for storm and time.
class AICampInGrassSetter : public AITargetSetterBaseClass {
public:
    using AITargetSetterBaseClass::AITargetSetterBaseClass;
    const char* Name() const override { return "AICampInGrassSetter"; }

protected:
    void SetTarget() override;
    void TickExtension() override;

private:
    void TryToActivateCamping();
    void HandleActiveCamping();
    bool GetCampPosition(glm::vec3& position);
    // Far in the past, so the first attempt does not have to wait.
    float _lastDesireCheckTime = -1000.0f;
    bool _lastTickActive = false;
    // Drawn anew for each camp and meaningful only while one is active.
    float _timeToRemainInCamp = 0.0f;
    std::vector<IBotPlayer*> _players;
};

class AINearestPickupSetter : public AITargetSetterBaseClass {
public:
    using AITargetSetterBaseClass::AITargetSetterBaseClass;
    const char* Name() const override { return "AINearestPickupSetter"; }

protected:
    void SetTarget() override;
    void StartedExtension() override;

private:
    // Held as members because their callbacks capture this node; they are set when the node
    // starts.
    BotSubscription<glm::vec3> _created;
    BotSubscription<IAIWeightEntity&> _collected;
};

class AINearestCrateSetter : public AITargetSetterBaseClass {
public:
    using AITargetSetterBaseClass::AITargetSetterBaseClass;
    const char* Name() const override { return "AINearestCrateSetter"; }

protected:
    void SetTarget() override;

private:
    // Follows the chosen crate only and is set again by each search.
    BotSubscription<IAIWeightEntity&> _destroyed;
};

class AIBestBuffWallSetter : public AITargetSetterBaseClass {
public:
    using AITargetSetterBaseClass::AITargetSetterBaseClass;
    const char* Name() const override { return "AIBestBuffWallSetter"; }

protected:
    void SetTarget() override;

private:
    BotSubscription<IAIWeightEntity&> _destroyed;
};

// These need nothing beyond their search.
RUVO_BOT_SETTER(AISearchEnemyGrassGroupIdSetter)
RUVO_BOT_SETTER(AIBestTeleporterSetter)
RUVO_BOT_SETTER(AIBestLockedDoorSetter)
RUVO_BOT_SETTER(AITargetCaptureBaseSetter)
RUVO_BOT_SETTER(AITargetBaseStructureSetter)
RUVO_BOT_SETTER(AIMyBaseStructureBestAttackerSetter)
RUVO_BOT_SETTER(AITeamBaseDefenderSetter)
RUVO_BOT_SETTER(AIBestTerritoryControllerSetter)

#undef RUVO_BOT_SETTER

}  // namespace Ruvo::Match::Bots
