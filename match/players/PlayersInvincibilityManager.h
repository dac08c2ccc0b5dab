#pragma once
// Timed invincibility of players on the authority: each request moves the player's end time;
// every frame the entries whose time has come clear the replicated flag. Held by the match
// manager.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class Player;

class PlayersInvincibilityManager : public Engine::Component {
public:
    struct InvincibilityEntry {
        Engine::Handle<Player> player;
        // Game time at which the invincibility ends; -1: none running.
        double endTime = -1.0;
    };

    void SetPlayerInvincibility(Player& player, float duration);
    const std::vector<InvincibilityEntry>& Entries() const { return _entries; }

    void Update() override;

private:
    std::vector<InvincibilityEntry> _entries;
};

}  // namespace Ruvo::Match
