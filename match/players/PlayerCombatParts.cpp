/*
 * Adds the combat and presentation components to a player's object and binds them to the player.
 */
#include "match/players/PlayerCombatParts.h"

#include "match/players/Player.h"
#include "match/players/PlayerAnimator.h"
#include "match/players/PlayerFireController.h"
#include "match/players/aiming/PlayerAutoAimResolver.h"
#include "match/players/combat/PlayerWeaponController.h"

namespace Ruvo::Match {

// Each call adds a new set of components, so it must run once per player.
void PlayerCombatParts::Attach(Player& player) {
    Engine::GameObject& object = player.GetGameObject();
    auto* weapon = object.AddComponent<PlayerWeaponController>();
    weapon->Bind(player);
    auto* animator = object.AddComponent<PlayerAnimator>();
    animator->Bind(player);
    // The weapon controller has to exist by now, because the fire controller is bound to it as
    // well.
    object.AddComponent<PlayerFireController>()->Bind(player, *weapon);
    object.AddComponent<PlayerAutoAimResolver>()->Bind(player);
    player.SetWeaponController(weapon);
    player.SetAnimator(animator);
}

}  // namespace Ruvo::Match
