#pragma once
// What the match flows ask of the in-match UI (MatchUI) beyond its joysticks: the black-screen
// fade, the spectate and user controls, the start countdown text and the end of the match. The
// presentation's MatchUI implements it; a headless client has none and the flows skip these
// steps.
#include <string>

namespace Ruvo::Match {

class IMatchFlowUI {
public:
    virtual ~IMatchFlowUI() = default;
    virtual void SetAlpha(float alpha) = 0;
    virtual void StartBlackScreenFadeOut() = 0;
    virtual void SetSpectateControlsVisible(bool visible) = 0;
    // Deactivated controls are hidden as well.
    virtual void SetUserControlsActive(bool active) = 0;
    virtual void SetStartCountdownText(const std::string& text) = 0;
    virtual void HideStartCountdown() = 0;
    virtual void MatchEnded() = 0;
};

}  // namespace Ruvo::Match
