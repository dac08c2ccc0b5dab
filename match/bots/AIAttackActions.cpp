/*
 * Turns a bot's current targets into shots, and tells the attack selector how much each kind of
 * target is worth. The resolvers return a weight, with 0 meaning there is nothing to attack; the
 * paired action then makes its attempts through the shared Tick, which spaces them out. Targets
 * come from PlayerSearchHooks for enemies and from the bot's targets manager for standing objects,
 * and the shots leave through the brain. Actions look up their target and reach again at each
 * attempt, since both can change after the weighing.
 */
#include "match/bots/AIAttackActions.h"

#include "contracts/match/IMatchManagerForBots.h"
#include "match/bots/BotBrain.h"
#include "match/bots/BotDifficultyCalculator.h"
#include "match/bots/BotMatch.h"
#include "match/bots/PlayerTargetsManager.h"

namespace Ruvo::Match::Bots {

namespace {
// The near edge of a round target: its position less its radius along the way from the bot.
glm::vec3 NearEdge(glm::vec3 from, glm::vec3 target, float radius) {
    // With the bot at the origin and a target of radius 2 lying 10 along x, the aim point is 8
    // along x. A wide target can therefore be hit while its centre is still out of reach.
    return target - SafeNormalize(Flat(target - from)) * radius;
}
}  // namespace

void AIFireActionBase::Tick() {
    // Reported on every tick, including those that skip the attempt, so the brain knows the
    // behaviour during the cooldown too.
    if (_agent.Brain) _agent.Brain->RegisterBehaviour(_behaviour);
    if (_ticksToSkip > 0) {
        --_ticksToSkip;
        return;
    }
    FiringAttempt();
    // Read again after each attempt, so a changed cooldown takes effect from the next one. With a
    // cooldown of 3, an attempt on tick 1 is followed by three skipped ticks and another attempt
    // on tick 5.
    _ticksToSkip = _agent.Brain ? _agent.Brain->FireAtTargetCheckTicksCooldown() : 0;
}

bool AIFireActionBase::CampingInGrass() const {
    const auto* targets = _agent.Targets();
    // Without a targets manager the bot counts as not camping.
    return targets && targets->CampInGrassActive();
}

// ---- enemies

bool AIFireAtBestEnemy::IsAllowedToAttack(const AttackOptions& options) {
    // Holds fire on a weakened human in local play during the first matches. Any other enemy, and
    // a missing one, passes at once.
    const IBotPlayer* enemy = options.Enemy;
    if (!enemy || !enemy->IsLocalPlayerInLocalPlay()) return true;
    const int completed = MatchForBotsHooks::TutorialMatchesCompleted();
    const int ignoreFrom = BotDifficultyCalculator::MinLocalPlayMatchesToIgnoreHumanPlayerHpRatio();
    if (completed >= ignoreFrom) return true;
    // A maximum of 0 gives ratio 0 instead of a division by zero.
    const float hpRatio = enemy->HPMax() > 0 ? static_cast<float>(enemy->HP()) / static_cast<float>(enemy->HPMax()) : 0.0f;
    // The protection fades with each completed match. If it ends at 4 matches and the minimum
    // ratio is 0.4, one completed match gives 0.75 x 0.4 = 0.3: a human at half health is
    // attacked, one at a quarter is spared.
    const float restraint = ignoreFrom > 0 ? 1.0f - static_cast<float>(completed) / static_cast<float>(ignoreFrom) : 0.0f;
    return hpRatio > BotDifficultyCalculator::MinHpRatioToAttackHumanPlayer() * restraint;
}

// A ready super shot is withheld only from a human in local play who has completed too few
// matches; the caller then falls back to a regular shot.
bool AIFireAtBestEnemy::ShouldFireSuperShot(const AttackOptions& options) {
    if (!options.CanFireSuperShot) return false;
    if (!options.Enemy || !options.Enemy->IsLocalPlayerInLocalPlay()) return true;
    return MatchForBotsHooks::TutorialMatchesCompleted() >=
           BotDifficultyCalculator::MinLocalPlayMatchesToEnableSuperShotOnHumanPlayer();
}

void AIFireAtBestEnemy::FiringAttempt() {
    const AttackOptions options = PlayerSearchHooks::GetAttackOptions(*_agent.Player);
    if (!options.Enemy || !IsAllowedToAttack(options)) return;
    // True only for an enemy that is not a bot; both kinds of shot receive it.
    const bool useMiss = !IsBot(*options.Enemy);
    const glm::vec3 velocity = options.Enemy->Velocity();
    if (ShouldFireSuperShot(options))
        _agent.Brain->BotFireSuperShot(options.EnemyPosition, velocity, useMiss);
    else
        _agent.Brain->BotFireRegularShot(options.EnemyPosition, velocity, useMiss);
}

// ---- standing targets

AIFireAtSlotTarget::AIFireAtSlotTarget(const BotAgent& agent, Slot slot)
    : AIFireActionBase(agent, slot == Slot::Crate        ? BotBehaviour::FireAtCrate
                              : slot == Slot::BuffWall ? BotBehaviour::FireAtBuffWall
                                                       : BotBehaviour::FireAtTerritoryController),
      _slot(slot) {}

const char* AIFireAtSlotTarget::Name() const {
    switch (_slot) {
        case Slot::Crate: return "AIFireAtNearestCrate";
        case Slot::BuffWall: return "AIFireAtBestBuffWall";
        default: return "AIFireAtBestTerritoryController";
    }
}

void AIFireAtSlotTarget::FiringAttempt() {
    auto* targets = _agent.Targets();
    if (!targets || CampingInGrass()) return;
    IAIWeightEntity* target = nullptr;
    switch (_slot) {
        case Slot::Crate: target = targets->BestArenaCrate(); break;
        case Slot::BuffWall: target = targets->BestBuffWall(); break;
        case Slot::TerritoryController:
            // The territory resolver makes the same test, but the controller may stop taking
            // damage between the weighing and this attempt.
            if (auto* c = targets->BestTerritoryController(); c && c->CanTakeDamage()) target = c;
            break;
    }
    if (!target) return;
    IBotPlayer& bot = *_agent.Player;
    // Crates and controllers need a regular shot ready before going on; a buff wall goes straight
    // to the reach test.
    if (_slot != Slot::BuffWall && !bot.CanFireRegularShot()) return;
    if (!PlayerSearchHooks::CanPlayerFireAtPosition(bot, target->WeightPosition(), glm::vec3(0.0f),
                                                    bot.RegularProjectile(), nullptr))
        return;
    _agent.Brain->BotFireAtTarget(target->WeightPosition(), false);
}

void AIFireAtCaptureEnemyBase::FiringAttempt() {
    auto* targets = _agent.Targets();
    auto* component = targets ? targets->EnemyTeamBaseDropArea() : nullptr;
    // The manager hands out a general component. One that is not a drop area yields null, and the
    // attempt ends without a shot.
    auto* area = component ? dynamic_cast<ITeamBaseDropArea*>(component) : nullptr;
    if (!area) return;
    IBotPlayer& bot = *_agent.Player;
    const glm::vec3 aim = NearEdge(bot.Position(), area->WeightPosition(), area->HitRadius());
    // One test with the regular projectile decides for both kinds of shot below.
    if (!PlayerSearchHooks::CanPlayerFireAtPosition(bot, aim, glm::vec3(0.0f), bot.RegularProjectile(), nullptr)) return;
    if (bot.CanFireSuperShot())
        _agent.Brain->BotFireSuperShot(aim, glm::vec3(0.0f), false);
    else
        _agent.Brain->BotFireRegularShot(aim, glm::vec3(0.0f), false);
}

void AIFireAtEnemyBaseStructure::FiringAttempt() {
    auto* targets = _agent.Targets();
    auto* structure = targets ? targets->BestEnemyBaseStructure() : nullptr;
    if (!structure) return;
    IBotPlayer& bot = *_agent.Player;
    const glm::vec3 aim = NearEdge(bot.Position(), structure->WeightPosition(), structure->HitRadius());
    // Each shot is tested with its own projectile, so a super shot that cannot reach the structure
    // still leaves the regular shot to be tried.
    if (bot.CanFireSuperShot() &&
        PlayerSearchHooks::CanPlayerFireAtPosition(bot, aim, glm::vec3(0.0f), bot.SuperProjectile(), nullptr)) {
        _agent.Brain->BotFireSuperShot(aim, glm::vec3(0.0f), false);
        return;
    }
    if (bot.CanFireRegularShot() &&
        PlayerSearchHooks::CanPlayerFireAtPosition(bot, aim, glm::vec3(0.0f), bot.RegularProjectile(), nullptr))
        _agent.Brain->BotFireRegularShot(aim, glm::vec3(0.0f), false);
}

// ---- resolvers

float AIAttackPlayerWeightResolver::GetWeight() {
    // Uses the same search as AIFireAtBestEnemy, so the weight and the shot follow the same choice
    // of enemy.
    const AttackOptions options = PlayerSearchHooks::GetAttackOptions(*_agent.Player);
    return options.Enemy ? options.Enemy->GetAIWeight(*_agent.Player, false, true) : 0.0f;
}

float AIAttackCrateWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    auto* crate = targets ? targets->BestArenaCrate() : nullptr;
    // A crate can only come from a manager, so targets is not null once the first test passes. An
    // enemy within firing reach takes precedence over the crate.
    if (!crate || targets->CanFireAtClosestEnemy()) return 0.0f;
    // Measured to the crate's centre, and a crate at exactly the projectile's distance is already
    // too far.
    if (Distance(_agent.Player->Position(), crate->WeightPosition()) >= _agent.Player->RegularProjectile().Distance)
        return 0.0f;
    return crate->GetAIWeight(*_agent.Player, false, true);
}

float AIAttackBuffWallWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    auto* wall = targets ? targets->BestBuffWall() : nullptr;
    // As with crates, an enemy that can be fired at sets the wall's weight to 0.
    if (!wall || targets->CanFireAtClosestEnemy()) return 0.0f;
    if (Distance(_agent.Player->Position(), wall->WeightPosition()) >= _agent.Player->RegularProjectile().Distance)
        return 0.0f;
    return wall->GetAIWeight(*_agent.Player, false, false);
}

float AIAttackCaptureEnemyBaseWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    if (!targets || targets->CanFireAtClosestEnemy()) return 0.0f;
    auto* component = targets->EnemyTeamBaseDropArea();
    auto* area = component ? dynamic_cast<ITeamBaseDropArea*>(component) : nullptr;
    if (!area) return 0.0f;
    // Cached at the first positive reading; a distance of 0 is not kept, so the next weighing asks
    // again. A later change of the projectile's distance is not picked up.
    if (_regularAttackDistance <= 0.0f) _regularAttackDistance = _agent.Player->RegularProjectile().Distance;
    // Measured to the centre although the action aims at the near edge, so the area is weighed
    // only from a little closer than the shot strictly needs. Exactly at the limit still counts.
    if (Distance(_agent.Player->Position(), area->WeightPosition()) > _regularAttackDistance) return 0.0f;
    return area->GetAIWeight(*_agent.Player, false, true);
}

float AIAttackEnemyBaseStructureWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    if (!targets || targets->CanFireAtClosestEnemy()) return 0.0f;
    auto* structure = targets->BestEnemyBaseStructure();
    if (!structure) return 0.0f;
    if (_regularAttackDistance <= 0.0f) _regularAttackDistance = _agent.Player->RegularProjectile().Distance;
    if (Distance(_agent.Player->Position(), structure->WeightPosition()) > _regularAttackDistance) return 0.0f;
    return structure->GetAIWeight(*_agent.Player, false, true);
}

// A controller of the bot's own team, or one that cannot take damage, weighs 0. Distance is not
// checked here; AIFireAtSlotTarget tests the reach before it shoots.
float AIAttackTerritoryControllerWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    auto* c = targets ? targets->BestTerritoryController() : nullptr;
    if (!c || c->TeamId() == _agent.Player->TeamId() || !c->CanTakeDamage() || targets->CanFireAtClosestEnemy())
        return 0.0f;
    return c->GetAIWeight(*_agent.Player, false, true);
}

}  // namespace Ruvo::Match::Bots
