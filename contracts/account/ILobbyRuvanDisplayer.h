#pragma once
// LobbyRuvanDisplayer: the character stand of the lobby and the loading screen (owned by the
// account and characters subsystem). The loading screen drives the stands through this.
#include <string>

enum class SwapAnimationType { None = 0, Left = 1, Right = 2 };

class ILobbyRuvanDisplayer {
public:
    virtual ~ILobbyRuvanDisplayer() = default;
    // Shows the character in the skin; one frame later writes the name (playing the label's
    // trigger when `isSetTrigger` and the label was empty).
    virtual void ShowRuvan(const std::string& ruvanId, const std::string& skinId, const std::string& name,
                           bool isSetTrigger, SwapAnimationType swapAnimationType) = 0;
    virtual void HideRuvan(SwapAnimationType swapAnimationType) = 0;
    // The name text now; setting it replaces the shown name.
    virtual std::string CurrentName() const = 0;
    virtual void SetCurrentName(const std::string& name) = 0;
    virtual void BuffImmediate() = 0;
};
