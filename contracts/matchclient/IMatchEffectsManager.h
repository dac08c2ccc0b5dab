#pragma once
// The match's client effects as the players and the arena use them (the presentation implements
// and installs the one instance per match; a headless process has none). Each call is for the
// client: on an authority-only process it logs that it was called there and does nothing.
#include "engine/core/Object.h"  // glm vectors

namespace Ruvo::Match {

class Player;

class IMatchEffectsManager {
public:
    virtual ~IMatchEffectsManager() = default;
    virtual void PlayerGotHit(Player& player) = 0;
    virtual void PlayerHasEnoughHP(Player& player) = 0;
    virtual void PlayerDied(Player& player) = 0;
    virtual void PlayerHasLowHP(Player& player, bool isCritical) = 0;
    virtual void PlayerHealed(Player& player) = 0;
    // A small shake, ignoring the shake cooldown.
    virtual void LocalPlayerDestroyedCrate() = 0;
    // A small shake under the shake cooldown.
    virtual void LocalPlayerHitAnotherPlayer() = 0;
    virtual void ShakeCamera(float shakePower, bool ignoreCooldown) = 0;
    // The flashes at both ends of a teleport, timed to the seconds left until the player
    // vanishes at `from` and shows up at `to`; with repositionCamera the camera jumps after half
    // of the time to appear.
    virtual void ShowPlayerTeleportEffects(const glm::vec3& from, const glm::vec3& to, float timeToHidePlayerInOrigin,
                                           float timeToShowPlayerInDestination, bool repositionCamera) = 0;
    // The object is destroyed after timeToDestroy seconds of game time (or with the match).
    virtual void AddGenericTimedEffect(Engine::GameObject& effect, float timeToDestroy) = 0;

    static IMatchEffectsManager* Instance() { return Slot(); }
    static void Install(IMatchEffectsManager* manager) { Slot() = manager; }

private:
    static IMatchEffectsManager*& Slot() {
        static IMatchEffectsManager* manager = nullptr;
        return manager;
    }
};

}  // namespace Ruvo::Match
