/*
 * Runs the lobby home screen. Activation picks the match type, then fills the card, counters,
 * character stand and badges from the account and party stores, and subscribes to party, friend
 * and match-pass changes; leaving the scene undoes those subscriptions, and the next activation
 * makes them again. A play press leads through OnStartedMatch either to a local match or to a
 * backend request, whose reply brings up the loading screen or a pop-up. Box claims change the
 * account first and queue announcements, which are later played one at a time. Replies that may
 * arrive late reach the screen through an Engine::Handle, because it can be destroyed while they
 * are pending.
 */
#include "meta/lobbymenu/LobbyMenuManager.h"

#include <algorithm>

#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/match/IRuvoMatchActionListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchingUtils.h"
#include "match/core/data/TimeoutUtils.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClaimRewardUtils.h"
#include "meta/account/ClientServices.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/account/PlayerData.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/account/transactions/MatchTypeTransactions.h"
#include "meta/lobby/announcements/LobbyAnnouncements.h"
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"
#include "meta/lobbymenu/LobbyHelper.h"
#include "meta/mailbox/MailboxManager.h"
#include "meta/news/ClientNewsManager.h"
#include "meta/news/NewsViewTime.h"
#include "meta/shop/AccountClaimablePackageCredits.h"
#include "meta/shop/DailyBonusManager.h"
#include "services/ads/RewardedVideoRoadLogicManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericPopupManager.h"
#include "shell/ui/LoadingScreen.h"
#include "shell/ui/flying/FlyingResourcesManager.h"
#include "meta/shop/roads/ProgressionRoadsRewardsDisplayer.h"

namespace Ruvo::Lobby {

using Harlo::Quindle::Lobby::QuindlePartyStore;
using Harlo::Quindle::Utils::ListenerUtils;
using Helpers::RuvoScenesManager;
using Infrastructure::Services::MatchContext;
using Infrastructure::Utils::MatchingUtils;
using Party::RuvoPartyDataStore;

namespace {

// Doubles as the key under which announcements are queued and taken out again. Both sides must use
// the same value, or the box updates queued by ClaimRuvoBox would not be found by
// ShowNextAnnouncement.
constexpr const char* MENU = "Menu";

void Activate(const std::string& scene) { RuvoScenesManager::ActivateScene(scene).Done(); }

// Without a pop-up the text goes to the log and the promise comes back already resolved, so work
// chained on it still runs: the reset after a failed match request, or the end of a failed box
// claim.
Engine::Promise<void> ShowPopup(const std::string& title, const std::string& text, bool showCloseButton) {
    auto* popup = UI::GenericPopupManager::Popup();
    if (!popup) {
        Engine::Log::Warning("Lobby: no pop-up to show \"" + title + "\": " + text);
        return Engine::Promise<void>::Resolved();
    }
    return popup->Open(title, text, "OK", showCloseButton);
}

// May be null, so callers test it before use.
Account::AccountManager* Accounts() { return Account::AccountManager::Current(); }

}  // namespace

// Expects the party panel's component on the same object as this one. OnSceneActivated looks once
// more if it was not found here.
void LobbyMenuManager::Awake() { _partyManager = GetGameObject().GetComponent<LobbyMenuPartyManager>(); }

// The click handler on the stand is added here and not in RegisterEvents, so coming back to the
// lobby does not add it again and open the character selection twice for one click.
void LobbyMenuManager::Start() {
    _instance = this;
    const auto account = Account();
    if (auto* text = _shortIdText.Get()) text->SetText(account.PublicId);
    if (auto* popup = UI::GenericPopupManager::Popup(); popup && popup->IsOpen()) popup->CloseManually();
    if (auto* bar = _menuSideBar.Get()) bar->ShowUsername(account.Name);
    if (auto* stand = _ruvanDisplayer.Get())
        stand->OnRuvanClicked.Add([this] { CharacterSelectionCallback(); });
}

// Repeats the unsubscribing of OnSceneDeactivatedOrUnloaded for a screen destroyed without being
// deactivated first. After a normal deactivation the id is already 0 and _registered is false, so
// neither the skins callback nor the events are removed twice.
void LobbyMenuManager::OnDestroy() {
    // The class-wide lists must not keep callbacks into a destroyed screen.
    if (_skinsLoadedId) Account::RuvanSkinsManager::OnAssetsLoaded.Remove(_skinsLoadedId);
    _skinsLoadedId = 0;
    Account::MatchPassesResolver::DeactivateLiveFeedStatus(this);
    UnregisterEvents();
    // Another screen may have put itself into _instance in its own Start by now, so the pointer is
    // cleared only while it still names this one.
    if (_instance == this) _instance = nullptr;
}

// Returns by value, and a default account when there is no manager, so callers can read fields
// without a null check. Changes made to the result do not reach the manager; those go through
// ModifyAccount.
Account::RuvoAccount LobbyMenuManager::Account() const {
    auto* manager = Accounts();
    return manager ? manager->Account() : Account::RuvoAccount{};
}

// Logged before the work it names, so the last name in the log tells which part of the activation
// was running when it broke off.
void LobbyMenuManager::Step(const char* name) { Engine::Log::Debug(std::string("Lobby activation: ") + name); }

void LobbyMenuManager::OnSceneFirstActivateSinceBundleLoad() { LobbyMenuHooks::TryShowPendingLoginMessages(); }

// The road rewards displayer is reached through its own instance, so it is handed the camera here
// in addition to the base class's work.
void LobbyMenuManager::ApplyCameraToCanvases(Engine::Camera* camera) {
    RuvoSingleSceneManager::ApplyCameraToCanvases(camera);
    if (auto* displayer = OutOfMatch::Screens::Roads::ProgressionRoadsRewardsDisplayer::Instance())
        displayer->TrySetCanvasesCamera(camera);
}

// The order matters. The match type must be initialized before the card and the counters, which
// read the selected id, and the party manager must be resolved before RegisterEvents, which
// subscribes to it. The same screen can be activated many times, so steps that subscribe are
// guarded against doing it twice.
void LobbyMenuManager::OnSceneActivated() {
    Step("front canvas");
    // The front canvas borrows the camera of the first regular canvas, so that one has to have its
    // camera by now. With no canvases in the list the front one gets a null camera.
    if (auto* front = _frontCanvas.Get()) {
        Engine::UI::Canvas* first = _canvases.empty() ? nullptr : _canvases.front().Get();
        front->SetWorldCamera(first ? first->WorldCamera() : nullptr);
        front->SetPlaneDistance(FRONT_CANVAS_PLANE_DISTANCE);
    }
    Step("lobby match type");
    MatchContext::InitializeLobbySelectedMatchType();
    Step("skins loaded subscription");
    // A non-zero id means the subscription exists. Adding again would overwrite the id, and the
    // earlier callback could then no longer be removed.
    if (!_skinsLoadedId)
        _skinsLoadedId = Account::RuvanSkinsManager::OnAssetsLoaded.Add([this] {
            // Skin assets may finish loading after the stand was first drawn, so it is drawn
            // again. As long as the current character has no skin id there is nothing to redraw
            // with, and the event is ignored.
            if (!Account::RuvanSkinsManager::GetRuvanCurrentSkinId(::PlayerData::CurrentRuvanId()).empty())
                ShowCurrentRuvan();
        });
    Step("flying resource positions");
    if (auto* positions = _flyingResourcesPositionsData.Get())
        if (auto* flying = UI::FlyingResourcesManager::Instance()) flying->SetResourcesPositions(positions);
    Step("party panel");
    if (!_partyManager) _partyManager = GetGameObject().GetComponent<LobbyMenuPartyManager>();
    if (_partyManager) _partyManager->Activate();
    Step("match type card");
    InitializeMatchTypeSelectionCard();
    Step("counters");
    UpdateResources();
    Step("character stand");
    ShowCurrentRuvan();
    Step("match passes");
    UpdateMatchPasses();
    Step("news and inbox badges");
    UpdateNewsBadge();
    UpdateInboxBadge();
    Step("package credits");
    // Read once, before the commit below. The same number decides about the first-login tasks here
    // and about promotion or claim at the end, so the two choices agree even if the account
    // changes in between.
    const int credits = Shop::AccountClaimablePackageCredits::GetTotalCreditsAmount();
    // Runs once for this screen object. With credits waiting, say 2, the flag stays false, so the
    // tasks are put off to a later activation that finds none left.
    if (credits <= 0 && !_didRunFirstLoginTasksFlag) {
        RunFirstLoginTasks();
        _didRunFirstLoginTasksFlag = true;
    }
    Step("road panel");
    LobbyMenuHooks::UpdateLobbyRoadsPanel();
    Step("commit");
    if (auto* manager = Accounts())
        manager->CommitTransactions(UI::FlyingResourcesManager::GetResourcesOriginByLastScene(), {}, false, MENU);
    Step("portrait badge");
    if (auto* badge = _portraitNotificationCounter.Get()) badge->UpdateNotificationCounter(LobbyMenuHooks::UnseenPortraitCount());
    Step("characters badge");
    if (auto* badge = _ruvanNotificationCounter.Get()) badge->UpdateNotificationCounter(LobbyHelper::GetRuvanNotificationCount());
    Step("party elements");
    RefreshPartyElements();
    Step("announcements");
    ShowPendingAnnouncement();
    Step("match pass live feed");
    Account::MatchPassesResolver::ActivateLiveFeedStatus(this);
    Step("events");
    RegisterEvents();
    Step("invites badge");
    UpdateInvitesBadge();
    Step("shop badge");
    // The number is written only when the bonus is available. Otherwise the old value stays on the
    // badge, which does no harm because its object is switched off.
    if (auto* badge = _shopNotificationCounter.Get()) {
        const bool available = OutOfMatch::Screens::Shop::DailyBonusManager::IsAvailable();
        if (available) badge->SetValue(1);
        badge->GetGameObject().SetActive(available);
    }
    Step("side bar");
    // A side bar that was open when the player went to another screen is shut on return, together
    // with its hit area.
    CloseSideBarCallback();
    Step("rewarded-video road");
    // Hidden until the road's promise resolves. If that does not happen, the button stays hidden.
    if (auto* button = _rewardedVideoRoadButton.Get()) button->SetActive(false);
    Ads::RewardedVideoRoadLogicManager::Initialize();
    // The promise can resolve after the screen is destroyed, so the callback holds a handle and
    // not this.
    Engine::Handle<LobbyMenuManager> self(this);
    Ads::RewardedVideoRoadLogicManager::ActivePromise().Done([self] {
        auto* menu = self.Get();
        if (!menu) return;
        if (auto* button = menu->_rewardedVideoRoadButton.Get()) button->SetActive(true);
        if (auto* badge = menu->_rewardedVideoNotificationCounter.Get())
            badge->UpdateNotificationCounter(LobbyMenuHooks::RewardedVideoRoadNotificationCount());
    });
    Step("promotion or credits");
    // Promotions are offered only when there is nothing to claim, so a promotion pop-up and the
    // package claim are not started by the same activation.
    if (credits <= 0) {
        LobbyMenuHooks::PromoPopupsQueried().Done([] {
            // The query may finish after the player has moved on, so the scene is checked at that
            // moment and not when the query starts.
            if (RuvoScenesManager::CurrentOpenedSceneName() == MENU) LobbyMenuHooks::TryActivateNextPromoPopup();
        });
    } else {
        Shop::AccountClaimablePackageCredits::ClaimAllPackages(MENU);
    }
}

// Counterpart of OnSceneActivated. Setting the id back to 0 is what lets the next activation
// subscribe to the skins event again.
void LobbyMenuManager::OnSceneDeactivatedOrUnloaded() {
    if (_skinsLoadedId) Account::RuvanSkinsManager::OnAssetsLoaded.Remove(_skinsLoadedId);
    _skinsLoadedId = 0;
    Account::MatchPassesResolver::DeactivateLiveFeedStatus(this);
    UnregisterEvents();
    if (auto* flying = UI::FlyingResourcesManager::Instance()) flying->DestroyAllFlyingResources();
    if (_partyManager) _partyManager->Deactivate();
}

// The flag makes a repeated call harmless. Without it a second run would overwrite the stored ids,
// and the first set of callbacks could not be removed any more.
void LobbyMenuManager::RegisterEvents() {
    if (_registered) return;
    _registered = true;
    _liveFeedId = Account::MatchPassesResolver::LiveFeedUpdate.Add([this] { UpdateMatchPasses(); });
    if (_partyManager) {
        // Party changes refresh the buttons, and the party's match start enters the same
        // OnStartedMatch as a solo play press.
        _partyModifiedId = _partyManager->OnPartyModified.Add([this] { RefreshPartyElements(); });
        _partyStartedId = _partyManager->OnPartyMatchStarted.Add([this] { OnStartedMatch(); });
        _addTeammateId = _partyManager->OnAddTeammateClicked.Add([this] { FriendsClickedCallback(); });
    }
    if (auto* card = _matchTypeSelectionCard.Get())
        _cardClaimId = card->ClaimRuvoBoxClicked.Add([this](Lobby::MatchTypeSelectionCard*) { ClaimRuvoBoxClickedCallback(); });
    _friendsChangedId = Harlo::Quindle::Friends::QuindleFriends::FriendsListChanged().Add([this] { UpdateInvitesBadge(); });
}

// Every Add in RegisterEvents needs its Remove here. A new subscription goes into both methods,
// with its id kept in a member.
void LobbyMenuManager::UnregisterEvents() {
    if (!_registered) return;
    _registered = false;
    Account::MatchPassesResolver::LiveFeedUpdate.Remove(_liveFeedId);
    if (_partyManager) {
        _partyManager->OnPartyModified.Remove(_partyModifiedId);
        _partyManager->OnPartyMatchStarted.Remove(_partyStartedId);
        _partyManager->OnAddTeammateClicked.Remove(_addTeammateId);
    }
    if (auto* card = _matchTypeSelectionCard.Get()) card->ClaimRuvoBoxClicked.Remove(_cardClaimId);
    Harlo::Quindle::Friends::QuindleFriends::FriendsListChanged().Remove(_friendsChangedId);
}

// ---- counters, stand, passes ----

void LobbyMenuManager::UpdateResources() {
    // One account copy feeds the box, XP bar, gems and coins, so they show the same moment. It
    // runs on activation and again when the announcement queue is empty, which sets the counters
    // to the account's values after the announcements have played.
    const auto account = Account();
    const std::string type = MatchContext::LobbySelectedMatchTypeId();
    const auto info = account.MatchesTypeInfo.GetInfoByType(type);
    if (auto* card = _matchTypeSelectionCard.Get())
        card->DisplayRuvoBoxStaticProgress(info.Tokens, info.TokensPerBox, info.Boxes, type);
    if (auto* bar = _menuSideBar.Get())
        bar->SetPlayerXpBar(Account::ProgressionRoadsManager::GetPlayerLevelStatus(Account::RoadType::Xp, account.Xp));
    if (auto* gems = _gemsNumericProgress.Get()) gems->SetProgressInstantly(account.Gems);
    if (auto* coins = _ruvoCoinsProgress.Get()) coins->SetProgressInstantly(account.RuvoCoins);
    // Logs the text that is on the widget, not the account's number, so a counter that is not
    // wired up shows as "-" in the log.
    auto shown = [](const Engine::Handle<UI::NumericProgressUI>& counter) {
        const auto* text = counter ? counter->_numericText.Get() : nullptr;
        return text ? text->GetText() : std::string("-");
    };
    Engine::Log::Debug("Lobby: counters show " + shown(_ruvoCoinsProgress) + " coins and " + shown(_gemsNumericProgress) + " gems");
}

// Called on activation and again when skins finish loading, so it must be fit to run repeatedly
// for the same character. With no current character it returns early and leaves the stand and the
// name as they were.
void LobbyMenuManager::ShowCurrentRuvan() {
    auto ruvan = ::PlayerData::CurrentRuvanData();
    if (!ruvan) return;
    const std::string& id = ruvan->RuvanId();
    if (auto* stand = _ruvanDisplayer.Get()) {
        stand->ShowRuvan(*ruvan, Account::RuvanSkinsManager::GetRuvanCurrentSkinId(id), "", false,
                         ::SwapAnimationType::None);
        // The intro plays only when the character differs from the last one shown. A redraw after
        // the skins load, or a return to the lobby with the same character, does not start it
        // again.
        if (_lastRuvanID != id) {
            _lastRuvanID = id;
            stand->TriggerCharacterAnimation(Account::RuvanLobbyAnimationActivator::AnimationState::Intro);
        }
        const auto resources = Account().RuvansResources.GetRuvanResourcesByName(id);
        try {
            stand->SetProgress(resources.Level, resources.Power, 0,
                               Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(resources.Level).power_required);
        } catch (const std::exception& e) {
            // The stand's bar waits for the level economy; the rest of the screen does not.
            Engine::Log::Error(std::string("Lobby: character level bar not set: ") + e.what());
        }
    }
    if (auto* text = _characterNameText.Get()) {
        std::string name = ruvan->DisplayName();
        // The parameter is unsigned char because std::toupper is undefined for negative values,
        // which a plain char can hold for bytes outside ASCII. The conversion goes byte by byte,
        // so it does not handle letters of several bytes as one character.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        text->SetText(name);
    }
}

void LobbyMenuManager::UpdateMatchPasses() {
    using Account::MatchPassesResolver;
    // With 3 passes of 5 the text reads "3 / 5" and the slider stands at 0.6. A maximum of 0 sets
    // the slider to 0 and avoids a division by zero. Called on activation and for each live feed
    // update.
    const int passes = Account().MatchPasses;
    const int max = MatchPassesResolver::MatchPassesMax();
    if (auto* text = _matchPassesLeftText.Get()) text->SetText(std::to_string(passes) + " / " + std::to_string(max));
    if (auto* slider = _matchPassesLeftProgressBar.Get())
        slider->SetValue(max > 0 ? static_cast<float>(passes) / static_cast<float>(max) : 0.0f);
    if (auto* text = _matchPassesNextRefillText.Get()) {
        if (MatchPassesResolver::AreMatchPassesFull()) {
            text->SetText("");
        } else {
            // Works on a copy, so the placeholders are still in the member for the next update. A
            // template such as "+%REFILL% in %TIME%" with a bonus of 2 and the time text "1h"
            // becomes "+2 in 1h". Only the first occurrence of a placeholder is replaced, and one
            // that is absent is skipped.
            std::string line = _nextRefillInString;
            auto replace = [&line](const std::string& key, const std::string& value) {
                if (auto at = line.find(key); at != std::string::npos) line.replace(at, key.size(), value);
            };
            replace("%REFILL%", std::to_string(MatchPassesResolver::RefillPassesBonus()));
            replace("%TIME%", MatchPassesResolver::TimeToNextRefillText());
            text->SetText(line);
        }
    }
}

// ---- the match-type card ----

void LobbyMenuManager::InitializeMatchTypeSelectionCard() {
    // If the last type was A and B is now selected, the card is initialized with changed set and
    // listeners are told; the next call with B still initializes the card, but without the flag or
    // the event.
    const std::string selected = MatchContext::LobbySelectedMatchTypeId();
    const bool changed = selected != _lastSelectedMatchTypeId;
    if (auto* card = _matchTypeSelectionCard.Get()) card->Initialize(selected, changed);
    // Stored before the event goes out, so a listener that leads back into this method finds the
    // selection unchanged and does not set off the event again.
    _lastSelectedMatchTypeId = selected;
    if (changed) OnMatchTypeSelected.Invoke();
}

// ---- party elements and the ready overlay ----

void LobbyMenuManager::RefreshPartyElements() {
    // A solo player counts as play admin and sees the play button. A party leader sees it too,
    // along with the leader icon. Another member gets the ready button instead, a ready icon once
    // ready, and a card that cannot be pressed.
    const bool inParty = QuindlePartyStore::IsInParty();
    const std::string own = Account().PublicId;
    const bool isTeamLeader = inParty && QuindlePartyStore::PartyLeaderId().value_or("") == own;
    const bool isPlayAdmin = !inParty || isTeamLeader;
    const bool isReady = inParty && RuvoPartyDataStore::IsReady(own);
    if (auto* o = _selfTeamLeaderIcon.Get()) o->SetActive(isTeamLeader);
    if (auto* o = _selfTeamReadyIcon.Get()) o->SetActive(isReady && !isTeamLeader);
    if (auto* b = _playButton.Get()) b->GetGameObject().SetActive(isPlayAdmin);
    if (auto* r = _readyButton.Get()) {
        r->GetGameObject().SetActive(!isPlayAdmin);
        r->SetMode(isReady);
    }
    if (auto* card = _matchTypeSelectionCard.Get()) card->SetCardInteractable(isPlayAdmin);
    // The selected type may have changed together with the party, so the card is brought in line
    // here as well.
    InitializeMatchTypeSelectionCard();
}

// Polls the party stores on each update, so the overlay follows the ready state without an event.
// Only a ready member who is not the leader is blocked.
void LobbyMenuManager::Update() {
    auto* overlay = _readyOverlay.Get();
    if (!overlay) return;
    const bool inParty = QuindlePartyStore::IsInParty();
    const std::string own = Account().PublicId;
    const bool ownReady = inParty && RuvoPartyDataStore::IsReady(own);
    const bool leader = inParty && QuindlePartyStore::PartyLeaderId().value_or("") == own;
    const bool shouldBlock = ownReady && !leader;
    // Kept active while some alpha is left, so that the fade-out can be seen to its end. The alpha
    // read here is from before this update's step, so the object goes off one update after the
    // fade has dropped to 0.01 or below.
    overlay->GetGameObject().SetActive(shouldBlock || overlay->Alpha() > 0.01f);
    overlay->SetBlocksRaycasts(ownReady);
    const float target = shouldBlock ? 0.5f : 0.0f;
    // The fade moves 3 units of alpha per second. At 0.02 seconds per update that is a step of
    // 0.06, so going from 0 to 0.5 takes 9 updates, the last one cut short by std::min. The clamp
    // keeps the alpha from passing the target and swinging around it.
    const float step = 3.0f * Engine::Time::DeltaTime();
    const float alpha = overlay->Alpha();
    overlay->SetAlpha(alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step));
    for (auto& g : _disableOnReadyGroups) {
        auto* group = g.Get();
        if (!group) continue;
        group->SetInteractable(!shouldBlock);
        group->SetAlpha(shouldBlock ? DISABLED_BUTTON_TRANSPARENCY : 1.0f);
    }
}

// ---- play ----

void LobbyMenuManager::InstantMatchClickedCallback() {
    // A second press while a local match is on its way would start it again over the first.
    if (Match::LocalPlayManager::IsMatchStartingOrActive) return;
    // Returns before the environment and IsPlayAgain are touched, so a press refused here leaves
    // no match settings behind.
    if (MatchingUtils::IsWaitingForRuvanContentToJoinServerMatch()) {
        Engine::Log::Info("Lobby: the play press waits for the character content");
        return;
    }
    Match::MatchService::SetEnvironment(Match::MatchEnvironment::ClientOnly);
    Account::ClientServices::IsPlayAgain = false;
    // Tutorial matches come first: while some are left, even a party member goes on to the local
    // match below. Otherwise the party manager takes over, and OnStartedMatch is reached through
    // its OnPartyMatchStarted event.
    if (Match::LocalPlayManager::TutorialMatchesLeft() <= 0 && QuindlePartyStore::IsInParty()) {
        if (_partyManager) _partyManager->HandleInstantMatchClicked();
        return;
    }
    // Set up before OnStartedMatch, so the wait for the loading screen covers the whole way out of
    // the lobby. The condition counts a missing loading screen as not visible. The party branch
    // above returns before this point.
    Infrastructure::Utils::TimeoutUtils::RestartUnless(
        [] {
            auto* loading = UI::LoadingScreen::Main();
            return loading && loading->IsVisible();
        },
        LOADING_SCREEN_WAIT_TIMEOUT, true, "Timeout waiting for loading screen")
        .OnSettled([](const auto&) {});
    OnStartedMatch();
}

// Blocks the lobby's input. Whoever calls this and then does not get a match has to call
// UnblockLobbyUI, as the training start and the "already in a match" reply do.
void LobbyMenuManager::LeaveForMatch() {
    Account::RuvanSkinsManager::ResetMatchPlayerSkinIds();
    if (auto* flying = UI::FlyingResourcesManager::Instance()) flying->DestroyAllFlyingResources();
    RuvoScenesManager::BlockLobbyUI();
}

// Back through the score screen (no next bundle: the after-match one), which asks the backend
// for the rewards and so counts a tutorial match; straight to the lobby it would never be
// counted and every Play would stay a tutorial match.
Engine::Promise<void> LobbyMenuManager::StartLocalMatch(float delayBeforeLoadingScreen) {
    const std::string ruvan = ::PlayerData::CurrentRuvanId();
    return Match::LocalPlayManager::StartLocalPlay(MatchContext::LobbySelectedMatchTypeId(), false, ruvan,
                                                   Account::RuvanSkinsManager::GetRuvanCurrentSkinId(ruvan),
                                                   delayBeforeLoadingScreen, std::nullopt, false);
}

// Shared by the solo press and the party event. User rotation is switched off and the character
// turned to the camera before the EnterMatch animation begins, so it plays facing the player.
void LobbyMenuManager::OnStartedMatch() {
    LeaveForMatch();
    if (auto* stand = _ruvanDisplayer.Get()) stand->DisableUserRotationAndFaceCamera();
    if (auto* animator = _canvasAnimator.Get()) animator->SetTrigger("Trigger");
    if (auto* stand = _ruvanDisplayer.Get())
        stand->TriggerCharacterAnimation(Account::RuvanLobbyAnimationActivator::AnimationState::EnterMatch);
    if (_partyManager) _partyManager->FadeButtons();

    // Returns before the party part, so a tutorial match sends no request to the backend and does
    // not notify the party listeners.
    if (Match::LocalPlayManager::TutorialMatchesLeft() > 0) {
        StartLocalMatch(_delayBeforeLoadingScreen).OnSettled([](const auto&) {});
        return;
    }
    const bool inParty = QuindlePartyStore::IsInParty();
    // Each member's client runs this when the party starts, but only the leader's sends the
    // request. In a party of 3 that makes one request, while each of the three tells its own
    // listeners a size of 3.
    if (!inParty || QuindlePartyStore::PartyLeaderId().value_or("") == Account().PublicId) SendMatchRequest();
    if (inParty) {
        const int size = QuindlePartyStore::PartySize();
        ListenerUtils::ExecuteListener<IPartyMatchStartedListener>(
            [size](IPartyMatchStartedListener& l) { l.OnPartyMatchStarted(size); });
    }
}

// ---- training ----

// A local match of the selected match type against bots, whatever the tutorial count says. It
// is rewarded as a tutorial match is (the score screen asks the backend) and comes back to the
// lobby through the score screen. A party plays online together, so a member gets none.
void LobbyMenuManager::TrainingClickedCallback() {
    // Checked before any state changes, so a second press cannot start another local match over
    // the one that is starting.
    if (Match::LocalPlayManager::IsMatchStartingOrActive) return;
    if (QuindlePartyStore::IsInParty()) {
        Engine::Log::Info("Lobby: no training match in a party");
        return;
    }
    Account::ClientServices::IsPlayAgain = false;
    LeaveForMatch();
    Engine::Log::Info("Lobby: training match of " + MatchContext::LobbySelectedMatchTypeId() + " against bots");
    // No delay is passed because, unlike OnStartedMatch, this path plays no leaving animation that
    // would need time.
    StartLocalMatch(0.0f).OnSettled([](const auto& result) {
        // A match that could not start leaves the player in the lobby, which takes clicks again.
        if (result.IsRejected()) RuvoScenesManager::UnblockLobbyUI(0.0f);
    });
}

// A request that throws is turned into an Error reply, so both kinds of failure take the same way
// through the callback below: pop-up, then reset.
void LobbyMenuManager::SendMatchRequest() {
    Engine::Handle<LobbyMenuManager> self(this);
    Engine::Promise<MatchingUtils::PlayNowResponseType> reply;
    try {
        reply = MatchingUtils::PlayNowFromLobby();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Lobby: match request not sent: ") + e.what());
        reply = Engine::Promise<MatchingUtils::PlayNowResponseType>::Resolved(MatchingUtils::PlayNowResponseType::Error);
    }
    reply.Done([self](MatchingUtils::PlayNowResponseType type) {
        using T = MatchingUtils::PlayNowResponseType;
        // The menu may be null by the time the reply comes. The account, the listeners and the
        // pop-ups are still served then; only the steps on this screen are skipped.
        auto* menu = self.Get();
        if (type == T::Success) {
            Account::MatchPassesResolver::UserEnteredMatch();
            const std::string matchType = MatchContext::LobbySelectedMatchTypeId();
            ListenerUtils::ExecuteListener<IRuvoMatchActionListener>(
                [&](IRuvoMatchActionListener& l) { l.OnMatchStartApproved(matchType, false, false); });
            if (menu) menu->StartRoutine(menu->LoadingScreenAfterDelay());
        } else if (type == T::NotAllowed) {
            ShowPopup("Cannot play", "You are already in a match, wait for it to finish", true).Done();
            // Undoes LeaveForMatch, and the animator goes back to "Idle" because OnStartedMatch
            // has already triggered the leaving animation. Without both, the player would be left
            // on a faded-out or unresponsive lobby.
            RuvoScenesManager::UnblockLobbyUI(0.0f);
            if (menu)
                if (auto* animator = menu->_canvasAnimator.Get()) animator->Play("Idle", -1, 0.0f);
        } else {
            // The reset waits for the pop-up's promise, so the player can read the message first.
            // If there is no pop-up to show, that promise is already resolved and the reset is
            // requested at once.
            ShowPopup("Cannot play", "Unknown error", true).Done([] { Helpers::AppResetManager::RequestReset(); });
        }
    });
}

// Waits the same time that a tutorial start passes to StartLocalMatch, leaving room for the exit
// animation before the screen is covered.
Engine::Routine LobbyMenuManager::LoadingScreenAfterDelay() {
    co_await Engine::WaitForSeconds{_delayBeforeLoadingScreen};
    if (auto* loading = UI::LoadingScreen::Main()) {
        loading->Show(UI::LoadingScreenDisplaySettings::CreateForMatch(MatchContext::LobbySelectedMatchTypeId(), false));
        loading->SetLoadingProgress(0.0f);
        loading->SetLoadingText("Looking for match...");
    }
    // Comes after the loading screen is shown, so the unloading happens behind it. It also runs
    // when there is no loading screen.
    RuvoScenesManager::UnloadBundle();
}

// ---- the box claim ----

void LobbyMenuManager::ClaimRuvoBoxClickedCallback() {
    // The card is set to the current match type first, because the claim takes its type from the
    // card. Menu is activated after a failed claim too, since ClaimRuvoBox resolves its promise in
    // both cases.
    auto* card = _matchTypeSelectionCard.Get();
    if (!card) return;
    card->InitializeForCurrentMatchType();
    ClaimRuvoBox(card).Done([] { Activate(MENU); });
}

// Lowers the count before the backend has answered and puts it back if the claim fails. With 3
// boxes the account and the announcement go to 2 at once, and a rejected claim returns both to 3.
// It expects at least one box. The returned promise resolves on success, on failure, and when the
// box or the manager is missing.
Engine::Promise<void> LobbyMenuManager::ClaimRuvoBox(Lobby::MatchTypeSelectionCard* card) {
    Engine::Promise<void> done;
    auto* box = card ? card->BoxProgressUI() : nullptr;
    auto* manager = Accounts();
    if (!box || !manager) {
        done.Resolve();
        return done;
    }
    // The widget may be destroyed while the claim is under way, so the callback reaches it through
    // a handle.
    Engine::Handle<RuvoBoxProgressUI> boxHandle(box);
    box->SetIsBoxOpeningInProgress(true);
    // A card that has no type of its own falls back to the lobby's selection. The type is fixed
    // here, so a rollback hits the same entry even if the player selects another type meanwhile.
    const std::string type = card->MatchTypeId().empty() ? MatchContext::LobbySelectedMatchTypeId() : card->MatchTypeId();
    const auto info = manager->Account().MatchesTypeInfo.GetInfoByType(type);
    manager->ModifyAccount(std::make_shared<Account::AccountSetMatchBoxesTransaction>(type, info.Boxes - 1));
    LobbyAnnouncementsManager::EnqueuePendingAnnouncement(
        std::make_shared<MatchBoxesAndTokensUpdateAnnouncement>(type, info.Boxes - 1, info.Tokens), MENU);
    // Copies of a promise share one state, so resolving the captured copy completes the one
    // returned to the caller.
    Account::ClaimRewardUtils::ClaimMatchTypeRuvoBox(type).OnSettled(
        [done, boxHandle, type, info](const Engine::Promise<void>& claim) mutable {
            if (!claim.IsRejected()) {
                done.Resolve();
                return;
            }
            // The claim did not happen: the count goes back to what it was and the box may be
            // claimed again.
            if (auto* m = Accounts())
                m->ModifyAccount(std::make_shared<Account::AccountSetMatchBoxesTransaction>(type, info.Boxes));
            // The lowered count may already have been announced, so a second announcement with the
            // old count follows it in the queue.
            LobbyAnnouncementsManager::EnqueuePendingAnnouncement(
                std::make_shared<MatchBoxesAndTokensUpdateAnnouncement>(type, info.Boxes, info.Tokens), MENU);
            if (auto* b = boxHandle.Get()) b->SetIsBoxOpeningInProgress(false);
            // The promise resolves only when the error pop-up has settled, so the return to Menu
            // does not cut the message short.
            ShowPopup("Error", "Error opening box: " + Engine::ErrorMessage(claim.GetError()), false)
                .OnSettled([done](const auto&) mutable { done.Resolve(); });
        });
    return done;
}

// ---- announcements ----

void LobbyMenuManager::ShowPendingAnnouncement() {
    // While a chain is running, another activation must not start a second one, or two
    // announcements would play at once. Entries queued meanwhile are not lost, because the running
    // chain checks the queue again after each one.
    if (_announcing) return;
    ShowNextAnnouncement();
}

// Plays the queue one entry at a time by calling itself when the current one settles. With two
// pending, the first runs and settles, then the second, and the third call finds the queue empty,
// clears the flag and refreshes the counters.
void LobbyMenuManager::ShowNextAnnouncement() {
    if (!LobbyAnnouncementsManager::HasPendingAnnouncement(MENU)) {
        _announcing = false;
        UpdateResources();
        return;
    }
    _announcing = true;
    // Taken off the queue before it runs, so an announcement that fails is dropped and not tried
    // again forever.
    auto next = LobbyAnnouncementsManager::DequeuePendingAnnouncementData(MENU);
    Engine::Handle<LobbyMenuManager> self(this);
    Engine::Promise<void> shown;
    try {
        shown = next->Execute(*this);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Lobby: announcement failed: ") + e.what());
        // A resolved promise stands in for the failed one, so the chain goes on. Otherwise
        // _announcing would stay true and later announcements would be held back.
        shown = Engine::Promise<void>::Resolved();
    }
    // Settling covers rejection too, so one rejected announcement does not stop the rest. If the
    // screen is gone, the chain ends and the remaining entries stay queued.
    shown.OnSettled([self](const auto&) {
        if (auto* menu = self.Get()) menu->ShowNextAnnouncement();
    });
}

// ---- side bar ----

void LobbyMenuManager::OpenSideBarCallback() {
    // The name and portrait are refreshed at each opening, since they may have changed since
    // Start. The portrait is not waited for, so it may appear after the bar has opened.
    if (auto* bar = _menuSideBar.Get()) {
        bar->ShowUsername(Account().Name);
        bar->SetPortraitImage().Done();
    }
    StartRoutine(OpenSideBarAfterDelay());
}

// The hit area is switched on together with the animation and not at the press, so it takes no
// clicks during the delay.
Engine::Routine LobbyMenuManager::OpenSideBarAfterDelay() {
    co_await Engine::WaitForSeconds{OPEN_SIDE_BAR_DELAY};
    if (auto* area = _MenuSideBarHitArea.Get()) area->SetActive(true);
    if (auto* animator = _menuSideBarAnimator.Get()) animator->SetBool(SIDE_BAR_BOOL_OPEN_NAME, true);
}

void LobbyMenuManager::CloseSideBarCallback() {
    if (auto* area = _MenuSideBarHitArea.Get()) area->SetActive(false);
    if (auto* animator = _menuSideBarAnimator.Get()) animator->SetBool(SIDE_BAR_BOOL_OPEN_NAME, false);
}

// ---- ILobbyMenuInterface ----

UI::GenericPopup* LobbyMenuManager::LevelUpPopup() { return UI::GenericPopupManager::Popup(); }
// Null when the side bar is missing, as is the stand's counterpart below, so callers have to
// check.
UI::LevelProgressUI* LobbyMenuManager::XpLevelProgressUI() {
    auto* bar = _menuSideBar.Get();
    return bar ? bar->PlayerXPBar() : nullptr;
}
UI::LevelProgressUI* LobbyMenuManager::RuvanDisplayerProgressUI() {
    auto* stand = _ruvanDisplayer.Get();
    return stand ? stand->LevelProgressUI() : nullptr;
}
// The road's reward counter is updated when the flying XP arrives, in step with what the player
// sees; the stars do the same for their road.
void LobbyMenuManager::OnXpFlyingResourcesReached() { LobbyMenuHooks::UpdateXpRoadRewardsCounter(); }
void LobbyMenuManager::OnStarsFlyingResourcesReached() { LobbyMenuHooks::UpdateStarRoadRewardsCounter(); }

// ---- badges ----

void LobbyMenuManager::OnMailReceived(const std::string&, const std::string&, const std::string&) { UpdateInboxBadge(); }

// The badge is hidden first, so an old count does not stay visible while the news list is loading.
// The reply sets it again through a handle, as the badge may be destroyed by then.
void LobbyMenuManager::UpdateNewsBadge() {
    auto* badge = _newsNotificationCounter.Get();
    if (!badge) return;
    badge->GetGameObject().SetActive(false);
    Engine::Handle<UI::BadgeUI> handle(badge);
    OutOfMatch::News::ClientNewsManager::GetNews().Done([handle](const std::vector<OutOfMatch::News::ClientNewsItemData>& news) {
        if (auto* b = handle.Get()) b->UpdateNotificationCounter(OutOfMatch::News::ClientNewsManager::CountUnread(news));
    });
}

void LobbyMenuManager::UpdateInboxBadge() {
    if (auto* badge = _inboxNotificationCounter.Get())
        badge->UpdateNotificationCounter(OutOfMatch::Screens::Mailbox::MailboxManager::UnreadCount());
}

// Counts only invites the player has received, not friends or invites sent. Runs on activation and
// whenever the friends list changes.
void LobbyMenuManager::UpdateInvitesBadge() {
    using Harlo::Quindle::Friends::FriendshipType;
    if (auto* badge = _invitesNotificationCounter.Get())
        badge->UpdateNotificationCounter(static_cast<int>(
            Harlo::Quindle::Friends::QuindleFriends::GetAllFriendItemsOfType({FriendshipType::IncomingInvite}).size()));
}

// Unread mails of the first page are registered before the pending messages are shown, so they can
// be part of that display. If the page fails to load, the messages that were already pending are
// still shown.
void LobbyMenuManager::RunFirstLoginTasks() {
    using OutOfMatch::Screens::Mailbox::MailboxManager;
    MailboxManager::LoadMailboxPage(0).OnSettled([](const Engine::Promise<OutOfMatch::Screens::Mailbox::MailboxMessagePage>& page) {
        if (page.IsRejected()) {
            Engine::Log::Warning("Lobby: first mailbox page not loaded: " + Engine::ErrorMessage(page.GetError()));
        } else {
            // Entries may be null and are skipped, as are mails with any status other than unread.
            for (const auto& mail : page.Value())
                if (mail && mail->status == Harlo::Quindle::Lobby::Mailbox::MailboxMailStatus::Unread)
                    MailboxManager::RegisterMessageForLobbyPopup(OutOfMatch::Screens::Mailbox::MailId(*mail));
        }
        LobbyMenuHooks::TryShowPendingLoginMessages();
    });
}

// ---- buttons that open other screens ----

void LobbyMenuManager::MatchTypeSelectionClickedCallback() { Activate("MatchTypeSelection"); }
void LobbyMenuManager::OpenShopCallback() {
    // Listeners hear of the shop visit before the scene switch is started.
    ListenerUtils::ExecuteListener<IShopEnterListener>([](IShopEnterListener& l) { l.OnShopEnter(); });
    Activate("Shop");
}
void LobbyMenuManager::OpenSettingsPanelCallback() { Activate("Settings"); }
void LobbyMenuManager::OpenNewsCallback() { Activate("News"); }
void LobbyMenuManager::OpenAccountInfoScreenCallback() { Activate("AccountInfoScreen"); }
void LobbyMenuManager::OpenRoadsAndMissionsCallback() { Activate("RoadsAndMission"); }
void LobbyMenuManager::OpenInboxButtonClicked() { Activate("Mailbox"); }
void LobbyMenuManager::OpenPrizeStoreCallback() { Activate("Tournaments"); }
void LobbyMenuManager::MultiplayerLobbyClickedCallback() { Activate("MultiplayerLobby"); }
// Serves the friends button and also the party panel's add-teammate event, which RegisterEvents
// connects to it.
void LobbyMenuManager::FriendsClickedCallback() { LobbyMenuHooks::OpenFriendsScreen(); }
void LobbyMenuManager::CharacterSelectionCallback() { LobbyMenuHooks::OpenCharacterSelection(MENU, 0); }
void LobbyMenuManager::OpenRewardedVideoRoadPopupClickedCallback() { LobbyMenuHooks::OpenRewardedVideoRoadPopup(); }

namespace {
// Takes a pointer to a settings member, so the three link buttons share one check and one warning.
// The settings are tested first, and the link is not read when they are missing.
void OpenLink(std::string BootstrapSettings::* link) {
    const auto& settings = ::Bootstrap::Settings;
    if (!settings || (*settings).*link == "") {
        Engine::Log::Warning("Lobby: no such link in the release settings");
        return;
    }
    Engine::Application::OpenURL((*settings).*link);
}
}  // namespace

void LobbyMenuManager::OpenPrivacyPolicyCallback() { OpenLink(&::BootstrapSettings::PrivacyPolicyLink); }
void LobbyMenuManager::OpenHomePageCallback() { OpenLink(&::BootstrapSettings::HomePageLink); }
void LobbyMenuManager::OpenFaqPageCallback() { OpenLink(&::BootstrapSettings::FaqLink); }

}  // namespace Ruvo::Lobby
