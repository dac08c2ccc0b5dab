#include "match/players/aiming/PlayerAutoAimCandidates.h"

#include "contracts/bots/BotContracts.h"
#include "match/players/Player.h"
#include "match/players/aiming/PlayerAutoAimResolver.h"
#include "match/players/combat/IDamageReceiver.h"

namespace Ruvo::Match {

namespace {
// The store hands out the arena objects' components; the ones a shot can hit receive damage.
IDamageReceiver* Receiver(Engine::Component* component) { return dynamic_cast<IDamageReceiver*>(component); }
}  // namespace

void PlayerAutoAimCandidates::Install() {
    PlayerAutoAimResolver::SetCandidateSource([](Player& shooter, const PlayerAutoAimResolver::CandidateQuery& q) {
        PlayerAutoAimResolver::Candidates c;
        IPlayerTargetsManager* targets = shooter.TargetsManager();
        if (!targets) return c;
        const bool los = q.RequireLineOfSight;
        // With line of sight the store's attack range (1.5 x the regular distance, the query's
        // player range); without, the closest enemy within the asked player range.
        IBotPlayer* enemy = los ? targets->GetClosestEnemyInAttackRange(true)
                                : targets->GetClosestEnemyInPositionAndRadius(shooter.Position(), q.PlayerRange);
        c.EnemyPlayer = dynamic_cast<Player*>(enemy);
        c.BaseStructure = Receiver(targets->GetTargetBaseStructure(q.Range, los));
        c.NonePlayerEntity = Receiver(targets->GetClosestNonePlayerEntity(q.Range, los));
        c.EnemyBaseInRangeWithCurrency = targets->IsEnemyBaseInAttackRangeAndHasCoins(los);
        if (c.EnemyBaseInRangeWithCurrency) c.EnemyBase = Receiver(targets->EnemyTeamBaseDropArea());
        c.TerritoryController = Receiver(targets->GetClosestTerritoryController(q.Range, los));
        if (q.IncludeCratesAndBuffWalls) {
            c.Crate = Receiver(targets->GetClosestCrate(q.Range, los, q.TeamId));
            c.BuffWall = Receiver(targets->GetClosestBuffWall(q.Range, los));
        }
        return c;
    });
}

}  // namespace Ruvo::Match
