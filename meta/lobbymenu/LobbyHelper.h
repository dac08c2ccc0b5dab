#pragma once
// The lobby's characters badge: what waits on the player's unlocked characters.
namespace Ruvo::Lobby {

class LobbyHelper {
public:
    // Over every unlocked player character: its unviewed skins, 1 when it can level up, 1 when
    // it was never viewed, 1 when its road has unclaimed rewards.
    static int GetRuvanNotificationCount();
};

}  // namespace Ruvo::Lobby
