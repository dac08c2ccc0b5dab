#pragma once
// The lobby home (scene "Menu"): the current character on its stand, the counters, the match
// passes, the card of the selected match type with its box claim, the party panel and the play
// or ready button, the badges of the other screens and the buttons that open them. Its
// activation also decides between claiming pending package credits and the promotion pop-ups,
// and runs the first-login tasks once per login.
#include <string>
#include <vector>

#include "backend/listeners/IMailboxListener.h"
#include "contracts/lobby/FlyingResourcesPositionsData.h"
#include "engine/animation/Animator.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "meta/account/LobbyRuvanDisplayer.h"
#include "meta/account/RuvoAccount.h"
#include "meta/lobby/announcements/ILobbyMenuInterface.h"
#include "meta/lobby/loginmessages/LoginMessagesManager.h"
#include "meta/lobbymenu/LobbyMenuPartyManager.h"
#include "meta/lobbymenu/MatchTypeSelectionCard.h"
#include "meta/lobbymenu/MenuSideBar.h"
#include "meta/lobbymenu/ReadyButton.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/NumericProgressUI.h"

namespace Ruvo::Lobby {

class LobbyMenuManager : public Helpers::RuvoSingleSceneManager,
                         public ILobbyMenuInterface,
                         public Harlo::Quindle::Lobby::Mailbox::IMailboxListener {
public:
    static constexpr float OPEN_SIDE_BAR_DELAY = 0.15f;
    static constexpr float LOADING_SCREEN_WAIT_TIMEOUT = 20.0f;
    static constexpr float DISABLED_BUTTON_TRANSPARENCY = 0.5f;
    static constexpr const char* SIDE_BAR_BOOL_OPEN_NAME = "IsOpen";
    static constexpr const char* LAST_NEWS_VIEW_TIME_KEY = "LastNewsViewTime";

    class IPartyMatchStartedListener {
    public:
        virtual ~IPartyMatchStartedListener() = default;
        virtual void OnPartyMatchStarted(int partySize) = 0;
    };
    class IShopEnterListener {
    public:
        virtual ~IShopEnterListener() = default;
        virtual void OnShopEnter() = 0;
    };

    // ---- set in the scene ----
    Engine::Handle<Account::LobbyRuvanDisplayer> _ruvanDisplayer;
    Engine::Handle<UI::FlyingResourcesPositionsData> _flyingResourcesPositionsData;
    Engine::Handle<Engine::UI::Canvas> _frontCanvas;
    Engine::Handle<MenuSideBar> _menuSideBar;
    Engine::Handle<Engine::Animator> _menuSideBarAnimator;
    Engine::Handle<Engine::GameObject> _MenuSideBarHitArea;
    Engine::Handle<Lobby::MatchTypeSelectionCard> _matchTypeSelectionCard;
    Engine::Handle<UI::NumericProgressUI> _ruvoCoinsProgress;
    Engine::Handle<UI::NumericProgressUI> _gemsNumericProgress;
    Engine::Handle<Engine::GameObject> _selfTeamLeaderIcon;
    Engine::Handle<Engine::GameObject> _selfTeamReadyIcon;
    Engine::Handle<Engine::UI::Button> _playButton;
    Engine::Handle<ReadyButton> _readyButton;
    Engine::Handle<Engine::Animator> _canvasAnimator;
    Engine::Handle<Engine::UI::CanvasGroup> _readyOverlay;
    std::vector<Engine::Handle<Engine::UI::CanvasGroup>> _disableOnReadyGroups;
    Engine::Handle<Engine::UI::Text> _characterNameText;
    Engine::Handle<Engine::UI::Text> _shortIdText;
    Engine::Handle<Engine::UI::Text> _matchPassesLeftText;
    Engine::Handle<Engine::UI::Slider> _matchPassesLeftProgressBar;
    Engine::Handle<Engine::UI::Text> _matchPassesNextRefillText;
    Engine::Handle<Engine::GameObject> _rewardedVideoRoadButton;
    Engine::Handle<UI::BadgeUI> _rewardedVideoNotificationCounter;
    Engine::Handle<UI::BadgeUI> _shopNotificationCounter;
    Engine::Handle<UI::BadgeUI> _newsNotificationCounter;
    Engine::Handle<UI::BadgeUI> _invitesNotificationCounter;
    Engine::Handle<UI::BadgeUI> _ruvanNotificationCounter;
    Engine::Handle<UI::BadgeUI> _inboxNotificationCounter;
    Engine::Handle<UI::BadgeUI> _portraitNotificationCounter;
    // The overlay of login messages on this screen.
    Engine::Handle<LoginMessagesManager> loginMessagesManager;
    std::string _nextRefillInString = "+%REFILL% in: %TIME%";
    float _delayBeforeLoadingScreen = 2.3f;

    // Raised when the screen finds the lobby-selected match type changed.
    Engine::CallbackList<> OnMatchTypeSelected;

    static LobbyMenuManager* Instance() { return _instance; }
    // Lets the first-login tasks run again at the next lobby activation without pending credits.
    static void ClearFirstTimeFlag() { _didRunFirstLoginTasksFlag = false; }
    static bool DidRunFirstLoginTasks() { return _didRunFirstLoginTasksFlag; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    std::string SceneName() const override { return "Menu"; }
    void OnSceneActivated() override;
    // The screen's canvases, and those of the road rewards displayer, on the lobby's camera.
    void ApplyCameraToCanvases(Engine::Camera* camera) override;
    void OnSceneFirstActivateSinceBundleLoad() override;
    void OnSceneDeactivatedOrUnloaded() override;

    // ILobbyMenuInterface
    UI::GenericPopup* LevelUpPopup() override;
    UI::LevelProgressUI* XpLevelProgressUI() override;
    UI::NumericProgressUI* RuvoCoinsProgressUI() override { return _ruvoCoinsProgress.Get(); }
    UI::NumericProgressUI* GemsProgressUI() override { return _gemsNumericProgress.Get(); }
    UI::LevelProgressUI* RuvanDisplayerProgressUI() override;
    void OnXpFlyingResourcesReached() override;
    void OnStarsFlyingResourcesReached() override;
    IMatchTypeBoxProgressCard* MatchTypeSelectionCard() override { return _matchTypeSelectionCard.Get(); }

    void OnMailReceived(const std::string& mailbox, const std::string& mailId, const std::string& metadata) override;

    void UpdateResources();
    void ShowPendingAnnouncement();
    Engine::Promise<void> ClaimRuvoBox(Lobby::MatchTypeSelectionCard* card);
    void InitializeMatchTypeSelectionCard();
    void RefreshPartyElements();
    LobbyMenuPartyManager* PartyManager() const { return _partyManager; }
    Account::RuvoAccount Account() const;

    // Buttons.
    void InstantMatchClickedCallback();
    void TrainingClickedCallback();
    void ClaimRuvoBoxClickedCallback();
    void OpenSideBarCallback();
    void CloseSideBarCallback();
    void MatchTypeSelectionClickedCallback();
    void OpenShopCallback();
    void OpenSettingsPanelCallback();
    void OpenNewsCallback();
    void OpenAccountInfoScreenCallback();
    void OpenRoadsAndMissionsCallback();
    void OpenInboxButtonClicked();
    void OpenPrizeStoreCallback();
    void MultiplayerLobbyClickedCallback();
    void FriendsClickedCallback();
    void CharacterSelectionCallback();
    void OpenRewardedVideoRoadPopupClickedCallback();
    void OpenPrivacyPolicyCallback();
    void OpenHomePageCallback();
    void OpenFaqPageCallback();

    // Badges.
    void UpdateNewsBadge();
    void UpdateInboxBadge();
    void UpdateInvitesBadge();

private:
    void Step(const char* name);
    void ShowCurrentRuvan();
    void UpdateMatchPasses();
    void OnStartedMatch();
    // What leaving the lobby for any match clears: the match skins, the flying resources, the
    // lobby's clicks.
    void LeaveForMatch();
    // A local match of the lobby's selected type against bots, coming back through the score screen.
    Engine::Promise<void> StartLocalMatch(float delayBeforeLoadingScreen);
    void SendMatchRequest();
    void RunFirstLoginTasks();
    void RegisterEvents();
    void UnregisterEvents();
    Engine::Routine LoadingScreenAfterDelay();
    Engine::Routine OpenSideBarAfterDelay();
    void ShowNextAnnouncement();

    static inline LobbyMenuManager* _instance = nullptr;
    static inline bool _didRunFirstLoginTasksFlag = false;

    LobbyMenuPartyManager* _partyManager = nullptr;
    std::string _lastSelectedMatchTypeId;
    std::optional<std::string> _lastRuvanID;
    bool _registered = false;
    bool _announcing = false;
    Engine::CallbackId _liveFeedId{}, _partyModifiedId{}, _partyStartedId{}, _cardClaimId{}, _friendsChangedId{},
        _addTeammateId{}, _skinsLoadedId{};
};

}  // namespace Ruvo::Lobby
