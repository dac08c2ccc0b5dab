#pragma once
// What the program installs of the players at start: the weapon factory of the characters and
// the players' match-wide operations the match core calls through PlayerMatchHooks.
namespace Ruvo::Match {

class PlayersInstall {
public:
    static void Install();
};

}  // namespace Ruvo::Match
