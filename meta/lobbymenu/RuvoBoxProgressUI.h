#pragma once
// A match type's box progress on its card: the tokens toward the next box, the boxes ready to
// claim (badge, darkened picture at none) and the claim button, disabled while a claim runs.
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/ProgressBarWithSliderUI.h"

namespace Ruvo::Lobby {

class RuvoBoxProgressUI : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Image> _boxImage;
    Engine::Handle<UI::ProgressBarWithSliderUI> _progressBar;
    Engine::Handle<UI::BadgeUI> _availableBoxesCounter;
    Engine::Handle<Engine::UI::Button> _claimBoxButton;
    Engine::Color _darkenBoxColor{0.35f, 0.35f, 0.35f, 1.0f};
    Engine::Handle<Engine::UI::Text> _boxMatchTypeId;

    void Update() override;
    void OnDestroy() override;

    void DisplayStaticProgress(int tokens, int tokensForNextBox, int availableBoxes, const std::string& matchTypeId);
    bool IsBoxOpeningInProgress() const { return _isBoxOpeningInProgress; }
    void SetIsBoxOpeningInProgress(bool value);
    bool GetIsAllowOpenBox() const { return !_isBoxOpeningInProgress && _availableBoxesCount >= 1; }
    glm::vec3 BoxImagePosition() const;
    void SetRuvoBoxImage(const std::string& picture);
    int AvailableBoxesCount() const { return _availableBoxesCount; }
    const std::string& MatchTypeId() const { return _matchTypeId; }

private:
    void OnBoxOpened(const std::string& matchTypeId);
    void RefreshClaimButton();

    bool _isBoxOpeningInProgress = false;
    int _availableBoxesCount = 0;
    std::string _matchTypeId;
    bool _subscribed = false;
    Engine::CallbackId _boxOpenedId{};
};

}  // namespace Ruvo::Lobby
