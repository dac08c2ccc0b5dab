/*
 * Lists the activities a bot can report and sorts them into attacks and the rest, for BotBrain's
 * debug register.
 */
#pragma once
// What a bot is doing, as its actions report it (debugging aid).
namespace Ruvo::Match::Bots {

// The values index the name table in ToString, so a new entry needs its name at the same position
// there.
enum class BotBehaviour {
    Chase = 0, GoToPickup = 1, GoToCrate = 2, FireAtCrate = 3, FireAtEnemy = 4, FireAtBase = 5, Roam = 6,
    StealBags = 7, DepositBags = 8, FleeFromEnemy = 9, GoToTeleport = 10, FleeFromStorm = 11, GoToBuffWall = 12,
    FireAtBuffWall = 13, Undefined = 14, SearchUnknownEnemyInGrass = 15, GoToEnemyBaseStructure = 16, GoToLeader = 17,
    GoToCampInGrass = 18, CampInGrass = 19, GoToTerritoryController = 20, FireAtTerritoryController = 21,
    EvadeAttack = 22, GoToUnlockDoor = 23,
};

const char* ToString(BotBehaviour behaviour);

class BotBehaviourIcons {
public:
    // BotBrain::RegisterBehaviour picks its slot by this answer; an attack left out here would
    // overwrite the movement slot.
    static bool IsAttackBehaviour(BotBehaviour behaviour) {
        return behaviour == BotBehaviour::FireAtCrate || behaviour == BotBehaviour::FireAtEnemy ||
               behaviour == BotBehaviour::FireAtBase || behaviour == BotBehaviour::FireAtBuffWall ||
               behaviour == BotBehaviour::FireAtTerritoryController;
    }
};

}  // namespace Ruvo::Match::Bots
