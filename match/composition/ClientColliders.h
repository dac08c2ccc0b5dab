#pragma once
// A client connected to a remote server keeps the destructibles' colliders on only around its
// own player: once the arena's destructibles are numbered, the arena object gets its
// ClientCollidersManager, fed with the local player's position.
namespace Ruvo::Match::Composition {

// Wraps ArenaMatchHooks::InitializeDestructibles (idempotent; again after ArenaInstall
// replaced the hook).
void InstallClientColliders();

}  // namespace Ruvo::Match::Composition
