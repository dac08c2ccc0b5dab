#pragma once
// Installs the players' searches the bots call (PlayerSearchHooks): range and surface-area
// searches, line of sight, the fire checks and attack options, the aim prediction and the
// active area attacks, all over the player entities.
namespace Ruvo::Match {

class PlayerSearchHooksInstall {
public:
    static void Install();
};

}  // namespace Ruvo::Match
