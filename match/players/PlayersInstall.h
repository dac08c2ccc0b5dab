#pragma once
// What the program installs of the players at start: the weapon factory of the characters,
// the players' match-wide operations the match core calls through PlayerMatchHooks, and the
// players' searches the bots call through PlayerSearchHooks and the auto-aim's candidates.
namespace Ruvo::Match {

class PlayersInstall {
public:
    static void Install();
};

}  // namespace Ruvo::Match
