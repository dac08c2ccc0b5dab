/*
 * Fills the account screen from the current account and turns button and portrait clicks into
 * navigation, renaming and portrait choice. Start attaches the listeners that OnDestroy takes off
 * again, and each activation runs UpdateUI to refresh the screen. _lastPortraitId ties the
 * portrait steps together: loading the account's portrait and clicking a portrait both write it,
 * and OpenMenu has it saved if it differs from the account's. Callbacks that touch the screen
 * after a promise or a shared event go through a Handle, since the screen may be gone by then.
 */
#include "meta/lobby/account/AccountInfoScreenManager.h"

#include "contracts/lobby/AccountScreenHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"
#include "meta/lobby/portraits/AccountPortraitsNotificationsManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::ScreenManagers {
namespace {

using OutOfMatch::AccountPortraits::AccountPortraitsManager;

// Without an account manager this yields a default-constructed account, so callers need no null
// check of their own.
Account::RuvoAccount AccountScreenCurrentAccount() {
    auto* manager = Account::ClientServices::AccountManager();
    return manager ? manager->Account() : Account::RuvoAccount{};
}

void SetText(const Engine::Handle<Engine::UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

}  // namespace

void AccountInfoScreenManager::Awake() { _instance = Engine::Handle<AccountInfoScreenManager>(this); }

// Every button listener is stored in _bound with its button, because OnDestroy needs both to
// remove it. Handles that are not set are skipped, so a scene lacking one of the buttons still
// starts.
void AccountInfoScreenManager::Start() {
    if (auto* portrait = _myPortrait.Get()) portrait->UpdateBadge(0);
    auto bind = [this](const Engine::Handle<Engine::UI::Button>& handle, std::function<void()> action) {
        if (auto* b = handle.Get()) _bound.emplace_back(b, b->OnClick().AddListener(std::move(action)));
    };
    bind(_homeButton, [this] { HomeClicked(); });
    bind(_backButton, [this] { BackClicked(); });
    bind(_changePlayerNameButton, [this] { ChangePlayerNameClicked(); });
    bind(_openPortraitsShopButton, [this] { OnOpenPortraitsShopCollectionClicked(); });
    for (const auto& close : _closePortraitsShopButtons) bind(close, [this] { OnClosePortraitsShopCollectionClicked(); });
    // The portrait click event is static and shared by all portraits, so it is not tied to this
    // screen's lifetime. The listener therefore holds a Handle and does nothing once the screen no
    // longer resolves.
    Engine::Handle<AccountInfoScreenManager> self(this);
    _portraitClickListener = PortraitController::OnPortraitClickedEvent().Add([self](const std::string& id) {
        if (auto* screen = self.Get()) screen->OnPortraitSelectedClicked(id);
    });
    _portraitClickBound = true;
}

void AccountInfoScreenManager::OnDestroy() {
    for (auto& [button, id] : _bound) button->OnClick().RemoveListener(id);
    _bound.clear();
    // The flag tells a real registration from the initial id 0, so a screen destroyed before Start
    // ran removes nothing.
    if (_portraitClickBound) PortraitController::OnPortraitClickedEvent().Remove(_portraitClickListener);
    _portraitClickBound = false;
    // Cleared only if it still points here: when another screen's Awake has already replaced the
    // instance, that registration must survive this destruction.
    if (_instance.Get() == this) _instance = {};
}

// Hides the name prompt first, so one left open on an earlier visit does not reappear with the
// screen.
void AccountInfoScreenManager::OnSceneActivated() {
    if (auto* panel = _enterNamePanel.Get()) panel->SetActive(false);
    UpdateUI();
}

void AccountInfoScreenManager::UpdateUI() {
    if (auto* collection = _portraitsShopContainer.Get()) collection->SetActive(false);
    SetAccountInfo();
    SetPlayerXpInfo();
    TrySetMatchTypeWinsDisplays();
    InitializePortraits();
}

void AccountInfoScreenManager::SetAccountInfo() {
    const Account::RuvoAccount account = AccountScreenCurrentAccount();
    SetText(_playerNameText, account.Name);
    SetText(_playerIdText, account.PublicId);
    SetText(_highestRuvoCoinsText, std::to_string(account.HighestCoins));
    SetText(_highestRuvoStarsText, std::to_string(account.HighestStars));
}

// The bar gets the XP within the level on a scale from 0 to XpMax. At the last level of the road
// or above, isMax is true: with a last level of 50, level 49 gives false and level 50 gives true.
void AccountInfoScreenManager::SetPlayerXpInfo() {
    auto* bar = _playerXPBar.Get();
    if (!bar) return;
    using Account::ProgressionRoadsManager;
    const auto status = ProgressionRoadsManager::GetPlayerLevelStatus(Account::RoadType::Xp, AccountScreenCurrentAccount().Xp);
    const bool isMax = status.Level >= ProgressionRoadsManager::GetRoadLastLevel(Account::RoadType::Xp);
    bar->SetProgressInstantly(status.Level, status.Xp, 0, status.XpMax, true, isMax);
}

void AccountInfoScreenManager::TrySetMatchTypeWinsDisplays() {
    if (_isMatchTypeWinsInitialized) return;
    // Set before the rows are built, so they are instantiated once per screen object. Later
    // activations neither duplicate them nor repeat the error when the template is unusable.
    _isMatchTypeWinsInitialized = true;
    const Account::RuvoAccount account = AccountScreenCurrentAccount();
    auto* gameData = Data::GameData::Instance();
    for (const std::string& id : Match::MatchSettingsStore::MatchTypesByOrder()) {
        Engine::GameObject* object =
            Engine::SceneManager::Instantiate(_matchTypeWinsDisplayTemplate, _matchTypeWinsDisplaysContainer.Get());
        auto* display = object ? object->GetComponent<MatchTypeWinsDisplay>() : nullptr;
        if (!display) {
            Engine::Log::Error("AccountInfoScreenManager: the wins template '" + _matchTypeWinsDisplayTemplate +
                               "' has no MatchTypeWinsDisplay");
            return;
        }
        auto* type = gameData ? gameData->GetMatchTypeByID(id) : nullptr;
        // A match type without game data still gets a row, labelled with its raw id.
        SetText(display->MatchTypeNameText, type ? type->Name() : id);
        SetText(display->MatchTypeWinsText, std::to_string(account.MatchesTypeInfo.GetInfoByType(id).Victories));
    }
}

void AccountInfoScreenManager::InitializePortraits() {
    SetMyPortraitImage().Done();
    SetPortraitSelectionInventory();
}

// The portrait id arrives asynchronously, and only then are _lastPortraitId and the badge with the
// number of unseen portraits set. On failure the handler logs a warning and _lastPortraitId keeps
// its previous value.
Engine::Promise<void> AccountInfoScreenManager::SetMyPortraitImage() {
    Engine::Handle<AccountInfoScreenManager> self(this);
    return AccountPortraitsManager::GetAccountPortraitId(AccountScreenCurrentAccount().PublicId)
        .Then([self](const std::string& portraitId) {
            auto* screen = self.Get();
            if (!screen) return;
            screen->_lastPortraitId = portraitId;
            if (auto* portrait = screen->_myPortrait.Get())
                portrait->InitializeWithNotifications(portraitId, AccountPortraitsNotificationsManager::CountUnseenPortraitIds());
        })
        .Catch([](const Engine::Error& error) {
            Engine::Log::Warning("AccountInfoScreenManager: own portrait unknown: " + Engine::ErrorMessage(error));
        });
}

// Rebuilds the collection from scratch: the old row objects are destroyed before the list is
// cleared, as the list holds the only references used to find them. Each new row shows badge 1 if
// its portrait is unseen and 0 otherwise.
void AccountInfoScreenManager::SetPortraitSelectionInventory() {
    for (auto& p : _selectablePortraits)
        if (auto* portrait = p.Get()) Engine::Destroy(&portrait->GetGameObject());
    _selectablePortraits.clear();
    for (const std::string& id : AccountPortraitsManager::GetAllAvailablePortraitIds()) {
        Engine::GameObject* object = Engine::SceneManager::Instantiate(_portraitTemplate, _portraitContainer.Get());
        auto* portrait = object ? object->GetComponent<PortraitController>() : nullptr;
        if (!portrait) {
            Engine::Log::Error("AccountInfoScreenManager: the portrait template '" + _portraitTemplate +
                               "' has no PortraitController");
            return;
        }
        portrait->InitializeWithNotifications(id, AccountPortraitsNotificationsManager::IsPortraitSeen(id) ? 0 : 1);
        _selectablePortraits.emplace_back(portrait);
    }
}

// Changes only the local choice and the preview; the account is not touched until
// TrySetAccountPortrait runs.
void AccountInfoScreenManager::OnPortraitSelectedClicked(const std::string& portraitId) {
    _lastPortraitId = portraitId;
    if (auto* portrait = _myPortrait.Get()) portrait->InitializeWithNotifications(portraitId, 0);
}

void AccountInfoScreenManager::OnOpenPortraitsShopCollectionClicked() {
    if (auto* collection = _portraitsShopContainer.Get()) collection->SetActive(true);
}

// Closing the collection counts as having seen everything in it. The existing rows were built with
// their old badges, so these are zeroed by hand to match the stored state without a rebuild.
void AccountInfoScreenManager::OnClosePortraitsShopCollectionClicked() {
    if (auto* collection = _portraitsShopContainer.Get()) collection->SetActive(false);
    AccountPortraitsNotificationsManager::SetAllPortraitsAsSeen();
    for (auto& p : _selectablePortraits)
        if (auto* portrait = p.Get()) portrait->UpdateBadge(0);
}

Engine::Promise<void> AccountInfoScreenManager::TrySetAccountPortrait() {
    // Copied so that the callbacks need nothing from the screen, which may be destroyed before the
    // promise settles.
    const std::string chosen = _lastPortraitId;
    return AccountPortraitsManager::GetAccountPortraitId(AccountScreenCurrentAccount().PublicId)
        .Then([chosen](const std::string& current) {
            // An empty choice means no portrait was loaded or clicked, so nothing is written. With
            // "a" on the account, choosing "a" resolves at once, while choosing "b" goes on to
            // save it.
            if (chosen.empty() || chosen == current) return Engine::Promise<void>::Resolved();
            // The bool result is dropped so that both branches return a Promise<void>.
            return AccountPortraitsManager::SetAccountPortrait(chosen).Then([](bool) {});
        })
        .Catch([](const Engine::Error& error) {
            Engine::Log::Warning("AccountInfoScreenManager: portrait not saved: " + Engine::ErrorMessage(error));
        });
}

// The save is started but not awaited, so a slow or failed request does not hold up the switch to
// the menu.
void AccountInfoScreenManager::OpenMenu() {
    TrySetAccountPortrait().Done();
    Helpers::RuvoScenesManager::ActivateScene("Menu").Done();
}

// Once the prompt's promise completes, the account texts are read again to show the new name. The
// prompt's own portrait uses _lastPortraitId, so it shows a choice that is not saved yet.
void AccountInfoScreenManager::ChangePlayerNameClicked() {
    Engine::Handle<AccountInfoScreenManager> self(this);
    AccountScreenHooks::OpenEnterNamePanel(AccountScreenCurrentAccount().Name).Done([self] {
        if (auto* screen = self.Get()) screen->SetAccountInfo();
    });
    if (auto* portrait = _myPortraitEnterNamePanel.Get()) portrait->InitializeSimple(_lastPortraitId);
}

}  // namespace Ruvo::ScreenManagers
