#pragma once
// Installs the bots into the contracts the player entity, the combat code, the arena and the
// match core call (BotHooks): the component factories, the adjacency map, the weight helpers
// and the notifications. Called once at start by whoever composes the match.
namespace Ruvo::Match::Bots {

void InstallBotHooks();

}  // namespace Ruvo::Match::Bots
