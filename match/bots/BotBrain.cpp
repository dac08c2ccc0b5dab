/*
 * Runs one bot: Start gives the bound player a random stream and a behaviour tree, and the firing
 * methods turn a target into an aim point and an attack. Difficulty01 sits at the centre, since
 * both the aim error and the pause between fire checks are worked out from it. It is computed on
 * first use and then kept, except in a server tournament, where it follows the current enemy. When
 * log tracking is on, reported behaviours and sampled positions feed a detector that logs a bot
 * standing still. BotBrainActivator adds and removes the brain and switches the navigator along
 * with it.
 */
#include "match/bots/BotBrain.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "contracts/match/IMatchManagerForBots.h"
#include "engine/core/Log.h"
#include "match/bots/AIBehaviourTree.h"
#include "match/bots/AIWeightHelper.h"
#include "match/bots/BotDifficultyCalculator.h"
#include "match/bots/BotMatch.h"
#include "match/bots/BotRandom.h"
#include "match/bots/PlayerNavigator.h"
#include "match/bots/PlayerTargetsManager.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match::Bots {

namespace {
std::string Percent(float value01) {
    std::ostringstream s;
    s << value01 * 100.0f;
    return s.str();
}
std::string Vec(glm::vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}
}  // namespace

// An unbound brain gets the default genome, so the returned reference is valid even before Bind.
const BotGenom& BotBrain::Genom() const {
    return _player && _player->IsNPC() ? AIWeightHelper::DefaultNPCGenom() : AIWeightHelper::DEFAULT_GENOM();
}

// Needs Bind to have run: without a player neither the stream nor the tree is made, and Random()
// would dereference a null pointer.
void BotBrain::Start() {
    if (!_player) return;
    // Made before the tree, so the brain handed to Activate already has a usable Random().
    _random = BotRandom::NewBrainStream(_player->Id());
    _behaviourTree = GetGameObject().AddComponent<AIBehaviourTree>();
    _behaviourTree->Activate(*_player, *this, Genom());
}

// The tree is a separate component on the same game object, and it was activated with a reference
// to this brain, so it has to go when the brain goes.
void BotBrain::OnDestroy() {
    if (_behaviourTree) Engine::Destroy(_behaviourTree);
    _behaviourTree = nullptr;
}

// A player in a human's slot takes the replacement difficulty, while NPCs and ordinary bots take
// the match's bot difficulty. The log shows the value before the floor is applied: a configured 0
// is logged as 0% but returned as 0.01.
float BotBrain::ServerDifficulty() {
    const auto* match = CurrentMatch();
    const float bot = match ? match->BotDifficulty01() : 0.31337f;
    float taken = bot;
    if (!_player->IsNPC() && match && match->IsHumanPlayerSlot(*_player)) {
        taken = match->HumanRepalcementBotDifficulty01();
        Engine::Log::Info("Human player bot " + _player->PlayerName() + " replacement difficulty set to " +
                          Percent(taken) + "%");
    } else {
        Engine::Log::Info("Bot " + _player->PlayerName() + "  difficulty set to " + Percent(taken) + "%");
    }
    return std::max(taken, MIN_DIFFICULTY01);
}

float BotBrain::LocalPlayDifficulty() {
    const auto* match = CurrentMatch();
    // A local tournament plays at the lower bound: with any level table whose top level is
    // above 1 that is what the interpolation yields.
    if (match && match->IsTournament()) return BotDifficultyCalculator::TournamentLowerBound();
    return std::max(match ? match->BotDifficulty01() : 0.31337f, MIN_DIFFICULTY01);
}

// Difficulty against the current best enemy target, taken from that enemy's entry level. With no
// enemy, or one whose level is not set, the bot's own difficulty is used, so Difficulty01 must
// have filled _botDifficulty01 before calling this.
float BotBrain::TournamentEnemyBasedDifficulty() {
    auto* targets = _player->TargetsManager();
    IBotPlayer* enemy = targets ? targets->BestEnemyTarget() : nullptr;
    if (!enemy || !enemy->HumanPlayerTournamentEntryLevelSet()) return _botDifficulty01;
    // Keyed by enemy id: the level is read and the log line written once per enemy, and a level
    // that changes later is not picked up by this brain.
    if (const auto it = _tournamentDifficultyPerPlayerCache.find(enemy->Id());
        it != _tournamentDifficultyPerPlayerCache.end())
        return it->second;
    const int level = enemy->HumanPlayerTournamentEntryLevel();
    const float d = BotDifficultyCalculator::TournamentDifficultyForLevel(level, MatchForBotsHooks::MaxRuvanLevel());
    // The percent is rounded up; float noise (58.000004) must not round up a whole value.
    std::ostringstream line;
    line << "Setting bot " << _player->Id() << ": " << _player->RuvanName() << " - " << _player->PlayerName()
         << " difficulty in tournament to " << static_cast<int>(std::ceil(d * 100.0f - 1e-3f)) << "% against player "
         << enemy->Id() << ": " << enemy->RuvanName() << " - " << enemy->PlayerName() << " with Ruvan entry level of "
         << level;
    Engine::Log::Info(line.str());
    _tournamentDifficultyPerPlayerCache[enemy->Id()] = d;
    return d;
}

// The base value is settled on the first call with a player and kept for the brain's life. An
// unbound brain returns the minimum without setting the flag, so the real value is still worked
// out after Bind.
float BotBrain::Difficulty01() {
    if (!_player) return MIN_DIFFICULTY01;
    if (!_botDifficultySet) {
        _botDifficulty01 = MatchService::EnvironmentIsAuthorityAndClient() ? LocalPlayDifficulty() : ServerDifficulty();
        _botDifficultySet = true;
    }
    const auto* match = CurrentMatch();
    // Asked anew on each call, because the best enemy may have changed since the last one. A
    // process that is also a client never gets here and keeps the fixed value from
    // LocalPlayDifficulty.
    if (MatchService::EnvironmentIsAuthorityOnly() && match && match->IsTournament())
        return TournamentEnemyBasedDifficulty();
    return _botDifficulty01;
}

// Ticks to skip between fire checks, longer for weaker bots. With base 10, addon 20 and difficulty
// 0.25 it is 10 + floor(0.75 x 20) = 25. A value above 0 doubles as the "already computed" mark,
// so the difficulty at the first call decides it and a later change of tournament enemy does not
// alter it.
int BotBrain::FireAtTargetCheckTicksCooldown() {
    if (_botFireAtTargetCheckTicksCooldown > 0) return _botFireAtTargetCheckTicksCooldown;
    _botFireAtTargetCheckTicksCooldown =
        BotDifficultyCalculator::AttackFrequencyTicksBase() +
        static_cast<int>(std::floor((1.0f - Difficulty01()) *
                                    static_cast<float>(BotDifficultyCalculator::AttackFrequencyTicksAddon())));
    Engine::Log::Info("Bot " + _player->PlayerName() + " fire at targets ticks to skip set to " +
                      std::to_string(_botFireAtTargetCheckTicksCooldown));
    return _botFireAtTargetCheckTicksCooldown;
}

// The error falls in a straight line as difficulty rises and reaches 0 at difficulty 1. Only the
// Distance type looks at the positions; any other type, None included, gets the angle error.
float BotBrain::GetMissAimDeviation(MissAimDeviationType deviationType, glm::vec3 attackerPosition,
                                    glm::vec3 targetPosition) {
    const float d = Difficulty01();
    if (deviationType == MissAimDeviationType::Distance) {
        // A base distance of 0 or less gives no distance error (not an infinite one).
        const float base = BotDifficultyCalculator::MissAimBaseDistanceToTarget();
        if (base <= 0.0f) return 0.0f;
        // Grows with range: at difficulty 0.5, a maximum of 4, a base distance of 5 and a target
        // 10 away, the error is 0.5 x 4 x (10 / 5) = 4. There is no cap at the base distance.
        return (1.0f - d) * BotDifficultyCalculator::MissAimDistanceMaxDeviation() *
               (DistanceXZ(attackerPosition, targetPosition) / base);
    }
    return (1.0f - d) * BotDifficultyCalculator::MissAimAngleMaxDeviation();
}

// Common path of the three public firing methods. Artillery misses by distance and other
// projectiles by angle; the type goes to the player together with the deviation, so the two must
// match. Without useMiss the deviation is 0.
void BotBrain::Fire(bool isSuperShot, bool artillery, glm::vec3 targetPosition, glm::vec3 velocity, bool useMiss) {
    const auto type = artillery ? MissAimDeviationType::Distance : MissAimDeviationType::Angle;
    const float deviation = useMiss ? GetMissAimDeviation(type, _player->Position(), targetPosition) : 0.0f;
    const glm::vec3 aim =
        _player->GetShootingAimPosition(isSuperShot, static_cast<int>(type), targetPosition, velocity, deviation);
    _player->AuthorityTryToAttackAndNotify(aim, isSuperShot);
}

void BotBrain::BotFireSuperShot(glm::vec3 targetPosition, glm::vec3 targetVelocity, bool useMissAimDeviation) {
    if (!_player->CanFireSuperShot()) return;
    Fire(true, _player->SuperProjectile().IsArtillery, targetPosition, targetVelocity, useMissAimDeviation);
}

// Goes straight to Fire without asking CanFireRegularShot, unlike BotFireAtTarget.
void BotBrain::BotFireRegularShot(glm::vec3 targetPosition, glm::vec3 targetVelocity, bool useMissAimDeviation) {
    Fire(false, _player->RegularProjectile().IsArtillery, targetPosition, targetVelocity, useMissAimDeviation);
}

// Passes zero velocity, so the target is treated as standing still.
void BotBrain::BotFireAtTarget(glm::vec3 targetPosition, bool useBotMissAimDeviation) {
    if (!_player->CanFireRegularShot()) return;
    Fire(false, _player->RegularProjectile().IsArtillery, targetPosition, glm::vec3(0.0f), useBotMissAimDeviation);
}

// ---- debugging aids

void BotBrain::EnableBotLogTracking() {
    _logTrackingEnabled = true;
    Engine::Log::Info(">>>>>>>>>>>>> BOT LOG TRACKING ENABLED <<<<<<<<<<<<");
}

// Attack and movement have separate slots because a bot can shoot while it walks; reporting a shot
// leaves the movement in place for the stuck detector. While tracking is off, both slots keep
// their last values.
void BotBrain::RegisterBehaviour(BotBehaviour behaviour) {
    if (!_logTrackingEnabled) return;
    if (BotBehaviourIcons::IsAttackBehaviour(behaviour))
        _currentAttackBehaviour = behaviour;
    else
        _currentMovementBehaviour = behaviour;
}

// The flag is static, so switching tracking on starts the detector in every brain.
void BotBrain::FixedUpdate() {
    if (_logTrackingEnabled) StuckDetectorStep();
}

void BotBrain::StuckDetectorStep() {
    if (!_player) return;
    if (_logTrackingDelay > 0) {
        --_logTrackingDelay;
        return;
    }
    // Waits for the first reported behaviour, then lets five more steps pass before sampling
    // starts.
    if (!_anyBehaviourSet) {
        if (_currentMovementBehaviour != BotBehaviour::Undefined || _currentAttackBehaviour != BotBehaviour::Undefined) {
            _anyBehaviourSet = true;
            _logTrackingDelay = 5;
        }
        return;
    }
    const auto* match = CurrentMatch();
    // Steps in which the bot cannot be expected to move add no sample; the samples already taken
    // stay in the window.
    if (!MatchService::IsInMatch() || !match || !match->MatchFightingEnabled() || match->MatchEnded()) return;
    if (match->AuthorityAutoCollectCurrencyActive() || _player->IsTeleporting() || !_player->IsAlive()) return;
    _lastPositions.push_back(_player->Position());
    if (static_cast<int>(_lastPositions.size()) < STUCK_SAMPLES) return;
    // Keeps a sliding window of the latest 60 samples; the first 59 calls that reach this point
    // only fill it.
    if (static_cast<int>(_lastPositions.size()) > STUCK_SAMPLES) _lastPositions.erase(_lastPositions.begin());
    // Compares just the oldest and newest sample. The squared limit of 1e-10 means a shift of less
    // than 0.00001 units counts as standing still.
    const glm::vec3 d = _lastPositions.front() - _lastPositions.back();
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) return;
    // A camping bot stands still on purpose, so nothing is logged for it, yet the delay below
    // still applies.
    if (_currentMovementBehaviour != BotBehaviour::CampInGrass) {
        // With any other kind of targets manager the cast gives null, and the enemy, pickup and
        // crate are then reported as missing.
        auto* targets = dynamic_cast<PlayerTargetsManager*>(_player->TargetsManager());
        IBotPlayer* enemy = targets ? targets->BestEnemyTarget() : nullptr;
        IAuthorityPickup* pickup = targets ? targets->BestPickup() : nullptr;
        const std::string surface = std::to_string(_player->AuthorityCurrentSurfaceArea());
        std::ostringstream line;
        line << ">>>>>>>>>>>>>> BOT IS STUCK - id: " << _player->Id() << "  name: " << _player->PlayerName()
             << "  ruvan: " << _player->RuvanName() << "  movement: " << ToString(_currentMovementBehaviour)
             << "  attack: " << ToString(_currentAttackBehaviour) << "  position: " << Vec(_player->Position())
             << "  surface(e): " << (enemy ? surface + "  " + std::to_string(enemy->AuthorityCurrentSurfaceArea()) : "")
             << "  surface(p): " << (pickup ? surface : "");
        Engine::Log::Error(line.str());
        if (auto* navigator = _player->Navigator()) navigator->PrintPath();
        auto* crate = targets ? targets->BestArenaCrate() : nullptr;
        // Only movements towards one of the targets fetched above have a destination to print.
        switch (_currentMovementBehaviour) {
            case BotBehaviour::Chase:
                Engine::Log::Error(enemy ? ">>>>>>>>>>>>>> ENEMY POSITION " + Vec(enemy->Position())
                                         : ">>>>>>>>>>>>>> ENEMY IS NULL");
                break;
            case BotBehaviour::GoToPickup:
                Engine::Log::Error(pickup ? ">>>>>>>>>>>>>> PICKUP DESTINATION " + Vec(pickup->WeightPosition())
                                          : ">>>>>>>>>>>>>> PICKUP IS NULL");
                break;
            case BotBehaviour::GoToCrate:
                Engine::Log::Error(crate ? ">>>>>>>>>>>>>> CRATE DESTINATION " + Vec(crate->WeightPosition())
                                         : ">>>>>>>>>>>>>> CRATE IS NULL");
                break;
            default: break;
        }
    }
    // Skips the next 30 steps so that a bot that stays put does not log an error on every fixed
    // step.
    _logTrackingDelay = 30;
}

const char* ToString(BotBehaviour behaviour) {
    // The order must follow the enum values, as the value is the index. A value outside the table
    // yields "?".
    static constexpr const char* names[] = {
        "Chase", "GoToPickup", "GoToCrate", "FireAtCrate", "FireAtEnemy", "FireAtBase", "Roam", "StealBags",
        "DepositBags", "FleeFromEnemy", "GoToTeleport", "FleeFromStorm", "GoToBuffWall", "FireAtBuffWall",
        "Undefined", "SearchUnknownEnemyInGrass", "GoToEnemyBaseStructure", "GoToLeader", "GoToCampInGrass",
        "CampInGrass", "GoToTerritoryController", "FireAtTerritoryController", "EvadeAttack", "GoToUnlockDoor"};
    const int i = static_cast<int>(behaviour);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "?";
}

// ---- activator

void BotBrainActivator::SetBotBrain(bool isActive) {
    if (!_player) {
        Engine::Log::Error("BotBrainActivator: not bound to a player");
        return;
    }
    if (isActive) {
        if (_botBrain) {
            // A second brain would run a second tree on the same player: keep the one it has.
            Engine::Log::Warning("BotBrainActivator: player " + _player->PlayerName() +
                                 " already has a bot brain; keeping it");
            return;
        }
        auto* brain = GetGameObject().AddComponent<Ruvo::Match::Bots::BotBrain>();
        // Must happen before the brain's Start runs, which does nothing without a player.
        brain->Bind(*_player);
        _botBrain = Engine::Handle<Ruvo::Match::Bots::BotBrain>(brain);
        if (auto* navigator = _player->Navigator(); navigator && MatchService::EnvironmentHasAuthority())
            navigator->Enable();
        return;
    }
    if (auto* brain = _botBrain.Get()) Engine::Destroy(brain);
    // Clearing the handle makes IsBot() false at once. Switching off a player without a brain is
    // harmless and still disables the navigator.
    _botBrain.Reset();
    if (MatchService::EnvironmentHasAuthority())
        if (auto* navigator = _player->Navigator()) navigator->Disable();
}

}  // namespace Ruvo::Match::Bots
