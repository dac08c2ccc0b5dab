#pragma once
// The auto-aim's candidate queries over the shooter's targets store (the bots' targets
// manager on every player entity): the closest enemy (in attack range, or within the asked
// range without line of sight), the target base structure, the closest non-player entity,
// territory controller, crate (visible to the shooter's team) and buff wall, and the enemy
// base test.
namespace Ruvo::Match {

class PlayerAutoAimCandidates {
public:
    static void Install();
};

}  // namespace Ruvo::Match
