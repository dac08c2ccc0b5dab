#pragma once
// The fire and presentation parts of a player entity: its weapon controller, the fire half of
// its controller, its animator and its auto-aim. The entity builder attaches them to every
// player object and binds them to the player.
namespace Ruvo::Match {

class Player;

class PlayerCombatParts {
public:
    static void Attach(Player& player);
};

}  // namespace Ruvo::Match
