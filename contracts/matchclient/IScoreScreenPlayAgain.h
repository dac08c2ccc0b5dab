#pragma once
// The live score screen, told through ListenerUtils when a party member has left it: it shows
// its disabled play-again button instead of the active one. Nothing hears it when no score
// screen is open.
namespace Ruvo::Match {

class IScoreScreenPlayAgain {
public:
    virtual ~IScoreScreenPlayAgain() = default;
    virtual void ShowPlayAgainDisabled() = 0;
};

}  // namespace Ruvo::Match
