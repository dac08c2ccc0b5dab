#pragma once
// The overlay that shows one gained resource at a time (coins, gems, a character's power,
// stars, a real prize with its code) through its animator's triggers, and settles the
// ceremony's promise once the player has dismissed it and its disappear animation has ended.
// One persistent copy per client run; it is the gain flow's shared displayer while it lives.
// Main thread only.
//
// The look and its animation are the scene's: the code relies on the triggers below and on two
// animation events, StartFlyingResourcesAnimation (the power particles start) and
// OnRewardsHidden (a disappear animation ended).
#include <optional>
#include <string>
#include <vector>

#include "contracts/ui/FlyingResources.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/account/RewardDisplays.h"
#include "meta/lobby/widgets/LobbyRuvanAssetsData.h"
#include "shell/ui/progress/LevelProgressUI.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

class ProgressionRoadsRewardsDisplayer : public Engine::Component, public Account::IProgressionRoadsRewardsDisplayer {
public:
    static constexpr const char* COINS_APPEAR_TRIGGER_NAME = "Coins Appear";
    static constexpr const char* COINS_DISAPPEAR_TRIGGER_NAME = "Coins Disappear";
    static constexpr const char* GEMS_APPEAR_TRIGGER_NAME = "Gems Appear";
    static constexpr const char* GEMS_DISAPPEAR_TRIGGER_NAME = "Gems Disappear";
    static constexpr const char* STARS_APPEAR_TRIGGER_NAME = "Stars Appear";
    static constexpr const char* STARS_DISAPPEAR_TRIGGER_NAME = "Stars Disappear";
    static constexpr const char* REAL_PRIZE_APPEAR_TRIGGER_NAME = "Real Prize Appear";
    static constexpr const char* REAL_PRIZE_HIDE_TRIGGER_NAME = "Real Prize Disappear";
    static constexpr const char* KNOWN_RUVAN_POWER_APPEAR_TRIGGER_NAME = "Known Ruvan Power Appear";
    static constexpr const char* KNOWN_RUVAN_POWER_DISAPPEAR_TRIGGER_NAME = "Known Ruvan Power Disappear";
    static constexpr const char* UNKNOWN_RUVAN_POWER_APPEAR_TRIGGER_NAME = "Unknown Ruvan Power Appear";
    static constexpr const char* UNKNOWN_RUVAN_POWER_DISAPPEAR_TRIGGER_NAME = "Unknown Ruvan Power Disappear";
    static constexpr const char* SKIP_TO_ENDING_TRIGGER_NAME = "Skip Known Ruvan Power";
    static constexpr const char* SKIP_DISAPPEAR_TRIGGER_NAME = "SkipDisappear";
    // Seconds the show-code button stays hidden while the prize code is shown.
    static constexpr float SECRET_CODE_VISIBLE_DURATION = 8.0f;
    static constexpr float CODE_BUTTON_FADE_DURATION = 0.15f;
    // Local depth of a flying power effect in its container.
    static constexpr float FLYING_POWER_DEPTH = 30.0f;

    static ProgressionRoadsRewardsDisplayer* Instance() { return _instance.Get(); }

    Engine::Handle<Engine::Animator> _rewardsAnimator;
    std::vector<Engine::Handle<Engine::UI::Canvas>> _canvases;
    std::vector<Engine::Handle<Engine::UI::Image>> _realPrizeImages;
    Engine::Handle<Engine::UI::Text> _realPrizeCodeText, _realPrizeNameText;
    Engine::Handle<Engine::UI::CanvasGroup> _showCodeButtonGroup;
    Engine::Handle<Engine::UI::Text> _amountText;
    Engine::Handle<Engine::UI::Button> _closeButton;
    // Small, medium, large and extra large.
    std::vector<std::string> _coinPileSprites;
    std::vector<Engine::Handle<Engine::UI::Image>> _coinPileImages;
    Engine::Handle<Ruvo::UI::LevelProgressUI> _levelBar;
    // The flying power effect's template (a root carrying a FlyingResources).
    std::string _flyingPowerTemplate;
    Engine::Handle<Engine::GameObject> _powerCardContainer, _flyingContainer, _powerImageTarget;
    Lobby::LobbyRuvanAssetsData _lobbyRuvanAssets;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    Engine::Promise<void> ShowSingleCurrencyRewardCeremony(const Account::SingleRewardCeremony& ceremony) override;
    void TrySetCanvasesCamera(Engine::Camera* camera);

    void OnHideRewardsClicked();
    void OnShowCodeClickedCallback();
    void OnSubmitCodeButtonClicked();
    // Animation events.
    void StartFlyingResourcesAnimation();
    void OnRewardsHidden();

    // The ceremony on show: its type, whether it is a known character's power and not yet
    // skipped to its end.
    Account::RoadRewardType DisplayedRewardType() const { return _displayedRewardType; }
    bool IsKnownPower() const { return _isKnownPower; }
    bool IsPlayerSkipped() const { return _isPlayerSkipped; }
    bool IsCeremonyPending() const { return _singleCurrencySequenceCompletePromise.has_value(); }
    Ruvo::UI::FlyingResources* FlyingPowerEffect() const { return _flyingPowerEffect.Get(); }

    // The canvases draw only while a ceremony is on: between ceremonies the displayer, which
    // outlives every scene, shows nothing over the screens.
    void SetCanvasesShown(bool shown);

private:
    void ShowPowerCeremony(int amount, const std::string& ruvanId);
    void MakePowerCard(int amount, const std::string& ruvanId);
    void OnFirstPowerParticleReached();
    void StopListeningToFlyingPower();
    void SetLevelBarFromAccount(const std::string& ruvanId);
    void CommitPowerTransactions();
    void ForgetPower();
    void StartTouchWait();
    void SetTrigger(const char* name);

    static inline Engine::Handle<ProgressionRoadsRewardsDisplayer> _instance;
    static inline std::optional<Engine::Promise<void>> _singleCurrencySequenceCompletePromise;

    Account::RoadRewardType _displayedRewardType = Account::RoadRewardType::None;
    int _gainedPowerAmount = 0;
    std::string _ruvanId;
    bool _isPlayerSkipped = false;
    bool _isKnownPower = false;
    Engine::Handle<Ruvo::UI::FlyingResources> _flyingPowerEffect;
    Engine::CallbackId _flyingPowerListener = 0;
    std::optional<Engine::Promise<void>> _touchPromise;
    bool _touchWaitNextFrame = false;
    Engine::Sequence _codeButtonFade;
    std::string _currentPrizeCode;  // a secret: never logged
};

// The persistent displayer of a client run, made once (idempotent); it installs itself as the
// gain flow's shared displayer.
ProgressionRoadsRewardsDisplayer* BuildProgressionRoadsRewardsDisplayer();

}  // namespace Ruvo::OutOfMatch::Screens::Roads
