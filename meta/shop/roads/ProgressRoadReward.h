#pragma once
// One reward button of a road level: its picture by reward kind (a character or skin preview
// waits for the character content with a loading bar), the lock and the collected tick, the
// claimable animator flag, and the tap that the screen owning it hears through RewardClicked.
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanRoadSegmentController.h"
#include "meta/lobby/widgets/LobbyRuvanAssetsData.h"
#include "shell/ui/EndlessLoadingBarController.h"
#include "shell/ui/buttons/LabelController.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

class ProgressRoadReward : public Engine::Component, public Account::IProgressRoadReward {
public:
    static constexpr const char* IS_CLAIMABLE_BOOL_NAME = "IsClaimable";
    static constexpr float LOADING_BAR_PRE_ACTIVATION_DELAY = 0.6f;

    struct ImageRewardData {
        std::string Sprite;
        float ImageScale = 1.0f;
        std::string Title;
    };

    Engine::Handle<Engine::UI::Image> _rewardImage;
    Engine::Handle<Engine::GameObject> _rewardImageContainer;
    Engine::Handle<Engine::Animator> _animator;
    Engine::Handle<Engine::GameObject> _goldPassLook;
    Engine::Handle<Engine::UI::Text> _prizeNameText;  // optional
    Engine::Handle<Engine::GameObject> _lockImage;
    Engine::Handle<Engine::GameObject> _collectedV;
    Engine::Handle<Engine::UI::Button> _button;
    Engine::Handle<Ruvo::UI::EndlessLoadingBarController> _loadingBar;
    Engine::Handle<Ruvo::UI::LabelController> _ruvanLabel;
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
    float _collectedAlpha = 0.75f;
    float _ruvanScale = 1.4f;
    ImageRewardData _ruvoBoxRewardData, _powerTokenRewardData, _arenaRewardData;
    std::vector<ImageRewardData> _ruvoCoinsRewardDatas;  // small, medium, large, extra large
    std::vector<ImageRewardData> _gemRewardDatas;        // same order
    Lobby::LobbyRuvanAssetsData _lobbyRuvanAssets;         // the skin and rarity label colours

    // Carries the button tapped.
    Engine::CallbackList<ProgressRoadReward*> RewardClicked;

    Account::RoadType RoadType = Account::RoadType::Xp;
    Account::RoadRewardType RoadRewardType = Account::RoadRewardType::None;
    int Level = 0;
    bool IsGoldPass = false;

    void Initialize(Account::RoadType roadType, int level, bool isGoldPass, bool isLocked, bool wasCollected,
                    const Account::RoadLevelReward& reward, bool isInPlayerLevel) override;
    // Detaches the tap handler (a claim was accepted).
    void DeactivateClaimButton();
    // The tap handler: raises RewardClicked.
    void OnClicked();

    bool IsTapAttached() const { return _tapListener.has_value(); }
    bool IsWaitingForContent() const { return _pendingContentHandler.has_value(); }

    void OnDestroy() override;

private:
    void ShowReward();
    void ShowImageData(const ImageRewardData& data);
    void ShowRuvanOrSkin();
    void DropPendingHandler();

    Account::RoadLevelReward _reward;
    std::optional<Engine::UI::ListenerId> _tapListener;
    std::optional<Engine::CallbackId> _pendingContentHandler;
};

}  // namespace Ruvo::OutOfMatch::Screens::Roads
