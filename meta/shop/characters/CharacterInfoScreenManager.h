#pragma once
// The character information screen (scene "CharacterInfoScreen"): one character's name and
// description, level and power, stat bars, its skins on the stand, its character road and the
// gems and coins counters. From here the player levels the character up for gems, buys or
// selects a skin, selects the character, tries it in a training match or leaves. Gains
// announced for this scene play on its coin and gem counters.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "match/core/data/RuvanData.h"
#include "meta/account/AllRuvansResources.h"
#include "meta/account/LobbyRuvanDisplayer.h"
#include "meta/account/RuvanInfoParameterController.h"
#include "meta/account/RuvanLevelEconomy.h"
#include "meta/account/RuvanRoadPanelController.h"
#include "meta/account/RuvanSkinSelectionUI.h"
#include "meta/lobby/announcements/ILobbyMenuInterface.h"
#include "meta/shop/RuvoShopOffer.h"
#include "meta/shop/VisualUpgradeButton.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/EndlessLoadingBarController.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/LevelProgressUI.h"
#include "shell/ui/progress/NumericProgressUI.h"
#include "shell/ui/progress/ProgressBarWithBrackets.h"

namespace Ruvo::OutOfMatch::Screens::Characters {

class CharacterInfoScreenManager : public Helpers::RuvoSingleSceneManager, public Lobby::ILobbyMenuInterface {
public:
    using RuvanStats = Account::RuvanStats;

    static constexpr const char* SCENE_NAME = "CharacterInfoScreen";
    static constexpr int PROGRESS_BAR_BRACKET_COUNT = 5;
    static constexpr const char* CLICK_TO_BUY = "Unlock\nto Play";
    static constexpr const char* PROGRESS_IN_ROAD = "Progress In Ruvo Road to unlock";
    static constexpr const char* OPEN_BOXES = "Open Ruvo Boxes to unlock";
    static constexpr const char* TRAINING_MATCH_TYPE = "training";

    static inline Engine::Handle<CharacterInfoScreenManager> Instance;
    static inline std::string _nextSceneToLoad;
    static inline std::string _displayRuvanId;

    // Stores the scene to return to and activates this screen.
    static void Load(const std::string& nextSceneToLoad);
    static void SetRuvanToDisplay(const std::string& ruvanId) { _displayRuvanId = ruvanId; }

    // ---- timings, set in the scene ----
    float _xpBadgeScaleDuration = 0.3f;
    float _updateXpDelay = 0.3f;
    float _godRaysScaleInDuration = 0.5f;
    float _godRaysFadeOutDuration = 1.0f;
    float _ruvanFlashDuration = 0.5f;
    float _badgeValueDelay = 0.3f;
    float _parameterControllerDelay = 0.5f;
    float _delayBetweenUplateValues = 0.4f;
    float _showAndHideEndlessLoadingBarDuration = 0.3f;

    // ---- scene objects ----
    Engine::Handle<Engine::UI::Button> _homeButton, _backButton, _selectButton, _skinUnlockButton, _upgradeButton;
    Engine::Handle<Engine::UI::Button> _shopButton, _tryButton;
    Engine::Handle<Engine::UI::Text> _nameText, _descriptionText, _lockedReasonText;
    Engine::Handle<Engine::GameObject> _lockedReasonContainer;
    Engine::Handle<UI::NumericProgressUI> _gemsProgressUI, _ruvoCoinsProgressUI;
    Engine::Handle<Shop::VisualUpgradeButton> _levelUpgradeButton, _skinUnlockUpgradeButton;
    Engine::Handle<UI::ProgressBarWithBrackets> _healthBar, _speedBar;
    Engine::Handle<UI::EndlessLoadingBarController> _loadingBar;
    Engine::Handle<Account::RuvanSkinSelectionUI> _skinSelection;
    Engine::Handle<Account::LobbyRuvanDisplayer> _ruvanDisplayer;
    Engine::Handle<UI::LevelProgressUI> _levelProgressUI;
    Engine::Handle<Account::RuvanRoadPanelController> _roadPanel;
    Engine::Handle<UI::BadgeUI> _skinBadge;
    std::vector<Engine::Handle<Account::RuvanInfoParameterController>> _parameterControllers;
    Engine::Handle<Engine::UI::CanvasGroup> _godRays;
    Engine::Handle<Engine::GameObject> _particleContainer;
    Engine::Handle<Engine::GameObject> _levelBadge;
    Engine::AnimationCurve _levelBadgePulseCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::Audio::AudioClipPtr _upgradeClip, _badgeFlashClip;

    std::string SceneName() const override { return SCENE_NAME; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;

    // The shown character's weapon data.
    std::shared_ptr<Match::IWeaponData> WeaponData() const;
    void UpdateNotifications();
    void UpdateButtons();

    // ILobbyMenuInterface: the coin and gem counters; the other members are not implemented.
    UI::NumericProgressUI* RuvoCoinsProgressUI() override { return _ruvoCoinsProgressUI.Get(); }
    UI::NumericProgressUI* GemsProgressUI() override { return _gemsProgressUI.Get(); }

    // ---- buttons ----
    void OnHomeClicked();
    void OnBackClicked();
    void OnSelectClicked();
    void OnUpgradeClicked();
    void OnSkinUnlockClicked();
    void OnShopClicked();
    void OnTryClicked();

    // ---- state the tests read ----
    const RuvanStats& CurrentStats() const { return _currentStats; }
    const RuvanStats& LastLevelUpStats() const { return _lastLevelUpStats; }
    const RuvanStats& GlobalMaxStats() const { return _globalMaxStats; }
    const std::optional<Shop::RuvoShopOffer>& CurrentSkinOffer() const { return _currentSkinOffer; }
    const Account::RuvanLevelEconomy& CurrentLevelEconomy() const { return _levelEconomy; }
    // The stat bars animated after the last level-up, in the order they started, with the game
    // time each started at.
    struct AnimatedStat {
        Account::ParameterType type;
        double at;
    };
    const std::vector<AnimatedStat>& AnimatedStats() const { return _animatedStats; }
    bool IsAbortLoadingBar() const { return _abortLoadingBar; }

private:
    void Bind();
    void Unbind();
    void DisplayRuvan();
    void CalculateRuvanStats();
    void CalculateGlobalMaxStats();
    void UpdateInterface();
    void UpdateSelectArea();
    void UpdateSkinAvailability();
    void ShowPickerSkinOnStand();
    void CommitRoadTransactionsAndAnnounce();
    void ResetLevelUpEffects();
    void OnLevelUpSucceeded();
    void PlayLevelUpEffect();
    void AnimateStatBars();
    void StopRoutines();
    void HideLoadingBar();
    void OnSkinChanged();
    void OnAssetsLoaded();
    void OnRoadRewardClaimed();
    bool IsStandSkinOwned() const;
    std::string StandSkin() const;
    Account::RuvanResources Resources() const;

    std::shared_ptr<Data::RuvanData> _ruvanData;
    Account::RuvanResources _resources;
    Account::RuvanLevelEconomy _levelEconomy;
    Account::RuvanLevelEconomy _maxLevelEconomy;
    bool _isMaxLevelEconomyCached = false;
    RuvanStats _currentStats, _lastLevelUpStats, _globalMaxStats;
    std::optional<Engine::Promise<std::vector<Shop::RuvoShopOffer>>> _skinOffersPromise;
    std::optional<Shop::RuvoShopOffer> _currentSkinOffer;
    bool _abortLoadingBar = false;
    bool _bound = false;
    std::vector<Engine::Sequence> _routines;
    Engine::Sequence _godRaysSequence;
    std::vector<AnimatedStat> _animatedStats;
    std::optional<Engine::CallbackId> _skinChangedId, _assetsLoadedId, _roadClaimedId;
    // Bumped by every activation and level-up: a pending answer of an older one is dropped.
    int _generation = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Characters
