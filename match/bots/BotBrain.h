#pragma once
// A bot's brain: a component added to the player's object while the player is a bot. It builds
// and ticks the behaviour tree, works out the bot's difficulty, fires like a human would with
// an aim error that shrinks as the difficulty grows, and keeps the debugging register and the
// stuck detector.
#include <map>
#include <memory>
#include <vector>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Object.h"
#include "foundation/game/SeededRandom.h"
#include "match/bots/BotBehaviour.h"

namespace Ruvo::Match::Bots {

class AIBehaviourTree;

enum class MissAimDeviationType { None = 0, Angle = 1, Distance = 2 };

class BotBrain : public Engine::Component, public IBotBrain {
public:
    static constexpr float MIN_DIFFICULTY01 = 0.01f;
    static constexpr float MAX_DIFFICULTY01 = 1.0f;
    static constexpr int STUCK_SAMPLES = 60;

    void Bind(IBotPlayer& player) { _player = &player; }
    IBotPlayer* Player() const { return _player; }
    const BotGenom& Genom() const override;
    float Difficulty01() override;
    int FireAtTargetCheckTicksCooldown();
    float GetMissAimDeviation(MissAimDeviationType deviationType, glm::vec3 attackerPosition, glm::vec3 targetPosition);
    void BotFireSuperShot(glm::vec3 targetPosition, glm::vec3 targetVelocity, bool useMissAimDeviation);
    void BotFireRegularShot(glm::vec3 targetPosition, glm::vec3 targetVelocity, bool useMissAimDeviation);
    void BotFireAtTarget(glm::vec3 targetPosition, bool useBotMissAimDeviation);
    SeededRandom& Random() { return *_random; }
    AIBehaviourTree* Tree() const { return _behaviourTree; }

    // ---- debugging aids
    static void EnableBotLogTracking();
    static bool LogTrackingEnabled() { return _logTrackingEnabled; }
    static void DisableBotLogTrackingForTesting() { _logTrackingEnabled = false; }
    void RegisterBehaviour(BotBehaviour behaviour);
    BotBehaviour CurrentMovementBehaviour() const { return _currentMovementBehaviour; }
    BotBehaviour CurrentAttackBehaviour() const { return _currentAttackBehaviour; }
    // One sample of the stuck detector (every fixed step while tracking).
    void StuckDetectorStep();

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    float ServerDifficulty();
    float LocalPlayDifficulty();
    float TournamentEnemyBasedDifficulty();
    void Fire(bool isSuperShot, bool artillery, glm::vec3 targetPosition, glm::vec3 velocity, bool useMiss);

    IBotPlayer* _player = nullptr;
    AIBehaviourTree* _behaviourTree = nullptr;
    std::unique_ptr<SeededRandom> _random;
    bool _botDifficultySet = false;
    float _botDifficulty01 = MIN_DIFFICULTY01;
    int _botFireAtTargetCheckTicksCooldown = 0;
    std::map<int, float> _tournamentDifficultyPerPlayerCache;

    static inline bool _logTrackingEnabled = false;
    int _logTrackingDelay = 0;
    bool _anyBehaviourSet = false;
    BotBehaviour _currentAttackBehaviour = BotBehaviour::Undefined;
    BotBehaviour _currentMovementBehaviour = BotBehaviour::Undefined;
    std::vector<glm::vec3> _lastPositions;
};

// The switch on the player template: on adds a brain (a player that has one keeps it, with a
// warning) and enables the navigator; off destroys the brain and disables the navigator.
class BotBrainActivator : public Engine::Component, public IBotBrainActivator {
public:
    void Bind(IBotPlayer& player) { _player = &player; }
    void SetBotBrain(bool isActive) override;
    bool IsBot() const override { return static_cast<bool>(_botBrain); }
    Ruvo::Match::Bots::BotBrain* BotBrain() const override { return _botBrain.Get(); }

private:
    IBotPlayer* _player = nullptr;
    Engine::Handle<Ruvo::Match::Bots::BotBrain> _botBrain;
};

class BotNameGenerator {
public:
    static const std::vector<std::string>& Names();
    // One name, drawn uniformly from the match stream.
    static std::string GenerateBotName();
    // All names in a random order (match stream).
    static std::vector<std::string> GetRandomBotNames();
};

}  // namespace Ruvo::Match::Bots
