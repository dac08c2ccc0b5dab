#pragma once
// What a screen that shows counters offers the lobby announcements playing on it. A screen
// supports the members its counters need; the others throw NotImplemented ("not implemented").
#include <stdexcept>
#include <string>

namespace Ruvo::UI {
class GenericPopup;
class LevelProgressUI;
class NumericProgressUI;
}  // namespace Ruvo::UI

namespace Ruvo::Lobby {

class LobbyMenuNotImplemented : public std::logic_error {
public:
    LobbyMenuNotImplemented() : std::logic_error("not implemented") {}
};

// The part of a match-type card a box update reaches: its static box progress.
class IMatchTypeBoxProgressCard {
public:
    virtual ~IMatchTypeBoxProgressCard() = default;
    virtual void ShowStaticBoxProgress(int tokens, int tokensForNextBox, int availableBoxes,
                                       const std::string& matchType) = 0;
};

class ILobbyMenuInterface {
public:
    virtual ~ILobbyMenuInterface() = default;
    virtual UI::GenericPopup* LevelUpPopup() { throw LobbyMenuNotImplemented(); }
    virtual UI::LevelProgressUI* XpLevelProgressUI() { throw LobbyMenuNotImplemented(); }
    virtual UI::NumericProgressUI* RuvoCoinsProgressUI() { throw LobbyMenuNotImplemented(); }
    virtual UI::NumericProgressUI* DiamondsProgressUI() { throw LobbyMenuNotImplemented(); }
    virtual UI::NumericProgressUI* GemsProgressUI() { throw LobbyMenuNotImplemented(); }
    virtual UI::LevelProgressUI* RuvanDisplayerProgressUI() { throw LobbyMenuNotImplemented(); }
    virtual void OnXpFlyingResourcesReached() { throw LobbyMenuNotImplemented(); }
    virtual void OnStarsFlyingResourcesReached() { throw LobbyMenuNotImplemented(); }
    virtual IMatchTypeBoxProgressCard* MatchTypeSelectionCard() { throw LobbyMenuNotImplemented(); }
};

}  // namespace Ruvo::Lobby
