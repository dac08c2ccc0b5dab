#pragma once
// One match type as a card, on the lobby and on the selection screen: its name and preview,
// locked or selectable, its coin pool and its box progress. A tap on a selectable card picks
// it; the card's box button asks for a claim.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/lobby/announcements/ILobbyMenuInterface.h"
#include "meta/lobby/widgets/TimerController.h"
#include "meta/lobbymenu/RuvoBoxProgressUI.h"
#include "shell/ui/progress/ProgressBarWithSliderUI.h"

namespace Ruvo::Lobby {

class MatchTypeSelectionCard : public Engine::Component, public IMatchTypeBoxProgressCard {
public:
    static constexpr const char* ARENA_SWITCHED = "ArenaSwitched";

    Engine::Handle<Engine::UI::Text> _matchTypeName;
    std::vector<Engine::Handle<Engine::UI::Image>> _matchTypeImage;
    Engine::Handle<RuvoBoxProgressUI> _ruvoBoxProgressUI;
    Engine::Handle<UI::ProgressBarWithSliderUI> _matchTypeCoinPoolProgress;
    Engine::Handle<TimerController> _poolRefillTimerController;  // optional
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Handle<Engine::Animator> _animator;
    std::vector<Engine::Handle<Engine::GameObject>> _elementsToEnableOnAvlableMatchType;
    std::vector<Engine::Handle<Engine::GameObject>> _elementsToDisableOnAvlableMatchType;

    // Raised with the displayed match type id; then the card opens "Menu".
    Engine::CallbackList<std::string> Clicked;
    Engine::CallbackList<MatchTypeSelectionCard*> ClaimRuvoBoxClicked;

    void OnDestroy() override;

    void Initialize(const std::string& matchTypeId, bool shouldAnimateCardSwitch);
    void InitializeForCurrentMatchType();
    void SetCardInteractable(bool interactable);
    void DisplayRuvoBoxStaticProgress(int tokens, int tokensForNextBox, int availableBoxes,
                                      const std::string& matchTypeId);
    void ShowStaticBoxProgress(int tokens, int tokensForNextBox, int availableBoxes,
                               const std::string& matchTypeId) override {
        DisplayRuvoBoxStaticProgress(tokens, tokensForNextBox, availableBoxes, matchTypeId);
    }

    void OnCardClickedCallback();
    void OnRuvoBoxClickedCallback();
    // Called by the switch animation at its midpoint.
    void SwitchArenaInAnimationCallback() { InitializeForCurrentMatchType(); }

    RuvoBoxProgressUI* BoxProgressUI() const { return _ruvoBoxProgressUI.Get(); }
    const std::string& MatchTypeId() const { return _displayedMatchTypeId; }
    // The match type whose looks the card shows now (the selected one for an empty id).
    const std::string& ShownMatchTypeId() const { return _shownMatchTypeId; }
    bool ShownSelectable() const { return _shownSelectable; }

private:
    void ShowMatchType(const std::string& matchTypeId);

    std::string _displayedMatchTypeId;
    std::string _shownMatchTypeId;
    bool _shownSelectable = false;
};

}  // namespace Ruvo::Lobby
