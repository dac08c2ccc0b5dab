#pragma once
// The match's client effects as the players use them (the presentation implements and installs
// the one instance; a headless process has none).
#include <glm/vec3.hpp>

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

    static IMatchEffectsManager* Instance() { return Slot(); }
    static void Install(IMatchEffectsManager* manager) { Slot() = manager; }

private:
    static IMatchEffectsManager*& Slot() {
        static IMatchEffectsManager* manager = nullptr;
        return manager;
    }
};

}  // namespace Ruvo::Match
