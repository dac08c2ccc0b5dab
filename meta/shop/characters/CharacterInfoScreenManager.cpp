/*
 * Runs the screen of one character: its stats, level, skins, prices and road, and the buttons that
 * select, try, upgrade or buy. On activation, account and game data are read into _resources,
 * _levelEconomy and _currentStats, and the Update methods then draw from those copies, so the
 * calculation has to come before the drawing. A level-up recalculates, keeps the difference in
 * _lastLevelUpStats and plays a timed chain of effects that ends with the stat bars. Answers that
 * arrive later reach the screen through a handle, and _generation tells whether they still belong
 * to the current visit.
 */
#include "meta/shop/characters/CharacterInfoScreenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/data/GameData.h"
#include "match/players/WeaponData.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/account/PlayerData.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanLevelUpFlow.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/characters/CharacterSelectionManager.h"
#include "meta/account/RuvanNotificationHelper.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/scenes/ScenesBundle.h"

namespace Ruvo::OutOfMatch::Screens::Characters {

namespace {

using Account::RuvanStats;

// The promise is not handed back, so callers cannot wait for the scene switch.
void ActivateFromInfo(const std::string& scene) { Helpers::RuvoScenesManager::ActivateScene(scene).Done(); }

Account::AccountManager* InfoAccounts() { return Account::AccountManager::Current(); }

// Counts as 0 gems without an account manager, so whatever costs gems then shows as not
// affordable.
int InfoGems() {
    auto* accounts = InfoAccounts();
    return accounts ? accounts->Account().Gems : 0;
}

// Rounds the bonus up, not the sum: 55 with 5 percent gives 2.75, rounded to 3, so 58. A bonus of
// 0 percent returns the base unchanged.
int WithPercent(int base, int percent) {
    const float b = static_cast<float>(base);
    return base + static_cast<int>(std::ceil(b * static_cast<float>(percent) / 100.0f));
}

// Null when the character has no weapon or its weapon is not a WeaponData, so callers must check.
// The pointer does not keep the data alive; use it at once and do not store it.
const Match::ProjectileData* Projectile(const Data::RuvanData& ruvan, bool super) {
    const auto* weapon = dynamic_cast<const Match::WeaponData*>(ruvan.Weapon().get());
    return weapon ? &weapon->GetProjectileData(super) : nullptr;
}

// One figure for the whole effect: a damage of 20 with a duration of 3 counts as 60.
float DamageOverTime(const Match::ProjectileData& p) { return static_cast<float>(p.DOTDamage() * p.DOTDuration()); }

void SetActive(const Engine::Handle<Engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

// For component handles: switches the whole object that carries the component, including its
// children. Handles to a GameObject take the overload above, and in both an empty handle is
// ignored.
template <class C>
void SetActive(const Engine::Handle<C>& component, bool active) {
    if (auto* c = component.Get()) c->GetGameObject().SetActive(active);
}

}  // namespace

// The target is stored before the switch so that it is in place when the screen opens. An empty
// name is allowed: Select then leads to the menu and Back to the character selection.
void CharacterInfoScreenManager::Load(const std::string& nextSceneToLoad) {
    _nextSceneToLoad = nextSceneToLoad;
    ActivateFromInfo(SCENE_NAME);
}

void CharacterInfoScreenManager::Awake() { Instance = Engine::Handle<CharacterInfoScreenManager>(this); }

// The road listener captures this directly and stays until OnDestroy, not just until the scene is
// left. The id check keeps a second Start from adding it twice.
void CharacterInfoScreenManager::Start() {
    Bind();
    if (!_roadClaimedId)
        _roadClaimedId = Account::ProgressionRoadsManager::RuvanRoadRewardClaimed.Add([this] { OnRoadRewardClaimed(); });
}

// The flag prevents double listeners, which would run each click twice. An empty handle is skipped
// and not tried again until Unbind has cleared the flag.
void CharacterInfoScreenManager::Bind() {
    if (_bound) return;
    _bound = true;
    if (auto* b = _homeButton.Get()) b->OnClick().AddListener([this] { OnHomeClicked(); });
    if (auto* b = _backButton.Get()) b->OnClick().AddListener([this] { OnBackClicked(); });
    if (auto* b = _selectButton.Get()) b->OnClick().AddListener([this] { OnSelectClicked(); });
    if (auto* b = _upgradeButton.Get()) b->OnClick().AddListener([this] { OnUpgradeClicked(); });
    if (auto* b = _skinUnlockButton.Get()) b->OnClick().AddListener([this] { OnSkinUnlockClicked(); });
    if (auto* b = _shopButton.Get()) b->OnClick().AddListener([this] { OnShopClicked(); });
    if (auto* b = _tryButton.Get()) b->OnClick().AddListener([this] { OnTryClicked(); });
}

// Clears the click lists completely, so listeners that other code put on these buttons go too.
void CharacterInfoScreenManager::Unbind() {
    for (auto* b : {_homeButton.Get(), _backButton.Get(), _selectButton.Get(), _upgradeButton.Get(),
                    _skinUnlockButton.Get(), _shopButton.Get(), _tryButton.Get()})
        if (b) b->OnClick().RemoveAllListeners();
    _bound = false;
}

// The road, skin and asset listeners hold a plain this, so they must be gone before the object is.
// Tweens and sequences are stopped here as well, and each id is reset so that nothing is removed
// twice.
void CharacterInfoScreenManager::OnDestroy() {
    Unbind();
    if (_roadClaimedId) Account::ProgressionRoadsManager::RuvanRoadRewardClaimed.Remove(*_roadClaimedId);
    _roadClaimedId.reset();
    if (auto* rays = _godRays.Get()) Engine::Tween::KillTweensOf(*rays);
    _godRaysSequence.Kill();
    if (auto* badge = _levelBadge.Get()) Engine::Tween::KillTweensOf(&badge->GetTransform());
    StopRoutines();
    if (_skinChangedId)
        if (auto* picker = _skinSelection.Get()) picker->OnSkinChanged.Remove(*_skinChangedId);
    _skinChangedId.reset();
    if (_assetsLoadedId) Account::RuvanSkinsManager::OnAssetsLoaded.Remove(*_assetsLoadedId);
    _assetsLoadedId.reset();
}

void CharacterInfoScreenManager::OnSceneActivated() {
    // Skin offers and level-up successes compare the number they saved with this one, and an
    // answer from an earlier visit is dropped.
    ++_generation;
    _animatedStats.clear();
    _lastLevelUpStats = {};
    // 1. the picker on this character and the stand
    auto* picker = _skinSelection.Get();
    if (picker) {
        // Added before the picker is set up, so a change raised during the setup is heard as well.
        // The id keeps a repeated activation from adding a second listener.
        if (!_skinChangedId) _skinChangedId = picker->OnSkinChanged.Add([this] { OnSkinChanged(); });
        picker->InitSkinInterface(_displayRuvanId, _ruvanDisplayer.Get());
    }
    if (!_assetsLoadedId) _assetsLoadedId = Account::RuvanSkinsManager::OnAssetsLoaded.Add([this] { OnAssetsLoaded(); });
    // 2. the character
    DisplayRuvan();
    // 3. nothing of an earlier visit keeps running
    StopRoutines();
    _isMaxLevelEconomyCached = false;
    // 4. counters and brackets
    if (auto* gems = _gemsProgressUI.Get()) gems->SetProgressInstantly(InfoGems());
    if (auto* coins = _ruvoCoinsProgressUI.Get())
        coins->SetProgressInstantly(InfoAccounts() ? InfoAccounts()->Account().RuvoCoins : 0);
    for (auto* bar : {_healthBar.Get(), _speedBar.Get()})
        if (bar) bar->SetBracketsCount(PROGRESS_BAR_BRACKET_COUNT);
    // 5. one frame later: the road's queued gains and the announcements for this screen
    Engine::Handle<CharacterInfoScreenManager> self(this);
    // The lambda holds a handle instead of this, because the screen may be destroyed before the
    // frame has passed.
    Pemrik::Utils::PromiseUtils::WaitFrames(1, this).Then([self] {
        if (auto* screen = self.Get()) screen->CommitRoadTransactionsAndAnnounce();
    });
    // 6.-8.
    CalculateGlobalMaxStats();
    // Needs the character's stats from DisplayRuvan and the maxima from the line above, since it
    // hands both to the stat bars.
    UpdateInterface();
    ResetLevelUpEffects();
    // 9. an owned character counts as viewed
    if (_resources.Unlocked) Account::AccountManager::TrySetViewedRuvan(_displayRuvanId);
    // 10.
    if (auto* road = _roadPanel.Get()) road->SetFlyingResourcesPositionsData();
}

// Skin and asset listeners live for one visit and are added again by OnSceneActivated; the button
// and road listeners stay.
void CharacterInfoScreenManager::OnSceneDeactivatedOrUnloaded() {
    if (_assetsLoadedId) Account::RuvanSkinsManager::OnAssetsLoaded.Remove(*_assetsLoadedId);
    _assetsLoadedId.reset();
    if (_skinChangedId)
        if (auto* picker = _skinSelection.Get()) picker->OnSkinChanged.Remove(*_skinChangedId);
    _skinChangedId.reset();
    HideLoadingBar();
}

// Asks the account anew at each call, while _resources is the copy that CalculateRuvanStats and
// UpdateSkinAvailability renew. Without an account manager the result is a default RuvanResources.
Account::RuvanResources CharacterInfoScreenManager::Resources() const {
    auto* accounts = InfoAccounts();
    return accounts ? accounts->Account().RuvansResources.GetRuvanResourcesByName(_displayRuvanId)
                    : Account::RuvanResources{};
}

std::shared_ptr<Match::IWeaponData> CharacterInfoScreenManager::WeaponData() const {
    return _ruvanData ? _ruvanData->Weapon() : nullptr;
}

// An empty string stands for the character without a skin, and is also the answer when there is no
// picker.
std::string CharacterInfoScreenManager::StandSkin() const {
    auto* picker = _skinSelection.Get();
    return picker ? picker->GetCurrentSkin() : std::string();
}

// The look without a skin counts as owned, so it is neither locked nor offered for sale.
bool CharacterInfoScreenManager::IsStandSkinOwned() const {
    const std::string skin = StandSkin();
    return skin.empty() || Account::RuvanSkinsManager::IsSkinUnlockedForRuvan(skin);
}

// An unknown id is logged and leaves _ruvanData null. The screen stays usable: stats keep their
// defaults, and UpdateInterface leaves name, description and stat bars alone.
void CharacterInfoScreenManager::DisplayRuvan() {
    auto* data = Data::GameData::Instance();
    _ruvanData = data ? data->GetRuvanById(_displayRuvanId) : nullptr;
    if (!_ruvanData) Engine::Log::Error("No character data for the character screen: " + _displayRuvanId);
    Account::AccountManager::TrySetViewedRuvan(_displayRuvanId);
    CalculateRuvanStats();
    ShowPickerSkinOnStand();
}

void CharacterInfoScreenManager::ShowPickerSkinOnStand() {
    if (auto* picker = _skinSelection.Get()) picker->UpdateCurrentSkin(SwapAnimationType::None);
}

// Goes from the account's level to the economy entry of that level and from there to the stats.
// The level raises only damage per shot and health; radius, range and damage over time are taken
// from the weapon data as they are.
void CharacterInfoScreenManager::CalculateRuvanStats() {
    _resources = Resources();
    _levelEconomy = Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(_resources.Level);
    // The entry of the highest level does not depend on the character, so it is kept until the
    // flag is cleared.
    if (!_isMaxLevelEconomyCached) {
        _maxLevelEconomy = Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(Account::RuvanLevelEconomyStore::MaxRuvanLevel());
        _isMaxLevelEconomyCached = true;
    }
    // Emptied first, so a character that lacks a projectile does not keep the previous character's
    // values.
    _currentStats = {};
    if (_ruvanData) {
        if (const auto* normal = Projectile(*_ruvanData, false)) {
            // The level bonus is rounded up by WithPercent: 40 damage with 12 percent gives 4.8,
            // rounded to 5, so 45.
            _currentStats.NormalDamage = WithPercent(normal->DamagePerShot(), _levelEconomy.damage_bonus_pct);
            _currentStats.NormalAOERadius = normal->AOERadius();
            _currentStats.NormalRange = normal->Distance();
            _currentStats.NormalDOT = DamageOverTime(*normal);
        }
        if (const auto* super = Projectile(*_ruvanData, true)) {
            _currentStats.SuperDamage = WithPercent(super->DamagePerShot(), _levelEconomy.damage_bonus_pct);
            _currentStats.SuperAOERadius = super->AOERadius();
            _currentStats.SuperRange = super->Distance();
            _currentStats.SuperDOT = DamageOverTime(*super);
        }
        _currentStats.Hp = WithPercent(_ruvanData->MaxHealth(), _levelEconomy.health_bonus_pct);
    }
    if (auto* road = _roadPanel.Get()) road->DisplayRoad(_displayRuvanId);
}

// Finds the largest radius, range and damage over time among the player characters, normal and
// super attack apart. With ranges of 8, 12 and 10 the maximum is 12, and each maximum may come
// from a different character. The level does not enter into these values, so one pass per
// activation is enough and a level-up needs no new one.
void CharacterInfoScreenManager::CalculateGlobalMaxStats() {
    _globalMaxStats = {};
    auto* data = Data::GameData::Instance();
    if (!data) return;
    for (const auto& ruvan : data->PlayerRuvans()) {
        if (!ruvan) continue;
        for (bool super : {false, true}) {
            const auto* p = Projectile(*ruvan, super);
            if (!p) continue;
            // The references pick the normal or the super field once, so the comparisons below
            // serve both attacks.
            float& radius = super ? _globalMaxStats.SuperAOERadius : _globalMaxStats.NormalAOERadius;
            float& range = super ? _globalMaxStats.SuperRange : _globalMaxStats.NormalRange;
            float& dot = super ? _globalMaxStats.SuperDOT : _globalMaxStats.NormalDOT;
            radius = std::max(radius, p->AOERadius());
            range = std::max(range, p->Distance());
            dot = std::max(dot, DamageOverTime(*p));
        }
    }
}

// Draws everything at once, without animation; the animated version of the stat bars is in
// AnimateStatBars.
void CharacterInfoScreenManager::UpdateInterface() {
    if (_ruvanData) {
        if (auto* t = _nameText.Get()) t->SetText(_ruvanData->DisplayName());
        if (auto* t = _descriptionText.Get()) t->SetText(_ruvanData->Description());
    }
    const int maxLevel = Account::RuvanLevelEconomyStore::MaxRuvanLevel();
    if (auto* bar = _levelProgressUI.Get())
        bar->SetProgressInstantly(_resources.Level, _resources.Power, 0, _levelEconomy.power_required, true,
                                  _resources.Level == maxLevel);
    // Owning the character is the only condition set here. Whether gems and power suffice is
    // passed to the price display in UpdateButtons.
    if (auto* b = _upgradeButton.Get()) b->SetInteractable(_resources.Unlocked);
    HideLoadingBar();
    if (_ruvanData)
        for (auto& handle : _parameterControllers)
            if (auto* c = handle.Get())
                c->SetParameter(_currentStats, _lastLevelUpStats, _globalMaxStats, *_ruvanData, _maxLevelEconomy, false);
    UpdateSelectArea();
    UpdateButtons();
    UpdateNotifications();
}

// Either the select button or the reason shows, never both. A character that is not owned decides
// the text before the skin does: with an unowned skin on an owned character it is CLICK_TO_BUY,
// while a locked character gives PROGRESS_IN_ROAD or OPEN_BOXES whatever the skin.
void CharacterInfoScreenManager::UpdateSelectArea() {
    const bool owned = IsStandSkinOwned();
    const bool selectable = _resources.Unlocked && owned;
    SetActive(_selectButton, selectable);
    SetActive(_lockedReasonContainer, !selectable);
    if (selectable) return;
    std::string reason;
    if (_resources.Unlocked)
        reason = CLICK_TO_BUY;
    else if (Account::ProgressionRoadsManager::IsRuvanInAnyRoad(_displayRuvanId))
        reason = PROGRESS_IN_ROAD;
    else
        reason = OPEN_BOXES;
    if (auto* t = _lockedReasonText.Get()) t->SetText(reason);
}

void CharacterInfoScreenManager::UpdateButtons() {
    UpdateSelectArea();
    auto* button = _levelUpgradeButton.Get();
    if (!button) return;
    const int maxLevel = Account::RuvanLevelEconomyStore::MaxRuvanLevel();
    // Gems, power and level cap are passed as separate conditions. With 50 gems, a cost of 40, and
    // 30 of 50 power below the top level, they are true, false and true. Gems are read live; level
    // and power come from _resources.
    button->UpdateVisuals(InfoGems() >= _levelEconomy.gem_cost, _resources.Power >= _levelEconomy.power_required,
                          _resources.Level < maxLevel, _levelEconomy.gem_cost);
}

void CharacterInfoScreenManager::UpdateNotifications() {
    auto* badge = _skinBadge.Get();
    if (!badge) return;
    badge->UpdateNotificationCounter(_ruvanData ? Utils::RuvanNotificationHelper::GetUnviewedSkinCount(*_ruvanData) : 0);
}

// UpdateSkinAvailability has to run first, because it renews _resources, which UpdateSelectArea
// then reads.
void CharacterInfoScreenManager::OnSkinChanged() {
    UpdateSkinAvailability();
    UpdateNotifications();
    UpdateSelectArea();
}

// The skin is put on the stand again before the availability check, so that the locked look is set
// after the skin and not before it.
void CharacterInfoScreenManager::OnAssetsLoaded() {
    ShowPickerSkinOnStand();
    UpdateSkinAvailability();
}

// The stand gets the locked look when the character or the skin is missing, but the skin is
// offered only when the character is owned and the skin is not. The price arrives later with the
// shop's offers.
void CharacterInfoScreenManager::UpdateSkinAvailability() {
    _resources = Resources();
    const bool owned = IsStandSkinOwned();
    if (auto* stand = _ruvanDisplayer.Get())
        if (!_resources.Unlocked || !owned) stand->InitializeMaterialProperty(RuvanMaterialAnimationType::Locked);
    const bool offerSkin = _resources.Unlocked && !owned;
    SetActive(_skinUnlockUpgradeButton, offerSkin);
    if (!offerSkin) return;
    // The old offer is dropped before the request goes out, so a click cannot buy the skin shown
    // before.
    _currentSkinOffer.reset();
    const std::string skin = StandSkin();
    auto offers = Shop::RuvoShopUtils::GetAllSkinOffers();
    // Kept so that a click made before the offers arrive can wait for them in OnSkinUnlockClicked.
    _skinOffersPromise = offers;
    Engine::Handle<CharacterInfoScreenManager> self(this);
    const int generation = _generation;
    offers.Then([self, skin, generation](const std::vector<Shop::RuvoShopOffer>& list) {
        auto* screen = self.Get();
        // Three reasons to ignore the answer: the screen is gone, it was activated again, or the
        // picker moved on. If skin A was asked for and B is on the stand by now, A's price must
        // not appear on the button.
        if (!screen || screen->_generation != generation || screen->StandSkin() != skin) return;
        std::optional<Shop::RuvoShopOffer> found;
        // The loop does not stop at a match, so with several offers for one skin the last one
        // counts.
        for (const auto& offer : list)
            if (offer.skin_to_display == skin) found = offer;
        if (!found) {
            Engine::Log::Error("Shop offer missing for skin " + skin);
            found = Shop::RuvoShopOffer{};
        }
        screen->_currentSkinOffer = found;
        // Skins have no power requirement and no level cap, so both conditions are passed as met
        // and only the gems decide.
        if (auto* button = screen->_skinUnlockUpgradeButton.Get())
            button->UpdateVisuals(InfoGems() >= found->gem_cost, true, true, found->gem_cost);
    }, [skin](const Engine::Error& error) {
        Engine::Log::Error("Skin offers not loaded for skin " + skin + ": " + Engine::ErrorMessage(error));
    });
}

// Buys the stored offer, or waits for the offers first when a request was made. The skin name is
// fixed at the click and serves only the error text; what is bought is the content of
// _currentSkinOffer when run executes.
void CharacterInfoScreenManager::OnSkinUnlockClicked() {
    const std::string skin = StandSkin();
    auto run = [skin](CharacterInfoScreenManager& screen) {
        if (!screen._currentSkinOffer) {
            Engine::Log::Error("Tried to purchase skin " + skin + " but no corresponding skin offer was found in shop");
            return;
        }
        const Shop::RuvoShopOffer offer = *screen._currentSkinOffer;
        // Too few gems lead to a notification, and no purchase is started.
        if (InfoGems() >= offer.gem_cost) {
            Shop::RuvoShopUtils::PerformSoftPurchase(offer.id, SCENE_NAME).Done();
        } else {
            UI::FriendNotifications::InGameNotificationManager::Notify(
                UI::FriendNotifications::NotificationType::GenericNotification, "",
                UI::FriendNotifications::InGameNotificationManager::NOT_ENOUGH_GEMS_MESSAGE);
        }
    };
    if (!_skinOffersPromise) {
        run(*this);
        return;
    }
    Engine::Handle<CharacterInfoScreenManager> self(this);
    // Relies on the handler from UpdateSkinAvailability, attached earlier to the same request,
    // having stored the offer by now. If the request fails, nothing is bought.
    _skinOffersPromise->Then([self, run](const std::vector<Shop::RuvoShopOffer>&) {
        if (auto* screen = self.Get()) run(*screen);
    });
}

// Does not check ownership itself: UpdateSelectArea hides the button unless both the character and
// the skin on the stand are owned.
void CharacterInfoScreenManager::OnSelectClicked() {
    // The skin choice is written only if the account has skins for this character. An empty name
    // then removes the current skin, so the character goes back to its plain look.
    if (Account::RuvanSkinsManager::AccountHasAnySkinsForRuvan(_displayRuvanId)) {
        const std::string skin = StandSkin();
        if (skin.empty())
            Account::RuvanSkinsManager::RemoveRuvanSkin(_displayRuvanId);
        else
            Account::RuvanSkinsManager::SetCurrentSkin(skin);
    }
    ::PlayerData::SetCurrentRuvan(_displayRuvanId, true);
    // Copied before it is cleared, so the target given to Load is used for one departure only.
    const std::string next = _nextSceneToLoad.empty() ? std::string("Menu") : _nextSceneToLoad;
    _nextSceneToLoad.clear();
    ActivateFromInfo(next);
}

// Goes back one step to the character selection. A target from Load is passed on to that screen,
// so the path the player came for is not lost.
void CharacterInfoScreenManager::OnBackClicked() {
    if (_nextSceneToLoad.empty()) {
        ActivateFromInfo(CharacterSelectionManager::SCENE_NAME);
        return;
    }
    const std::string next = _nextSceneToLoad;
    _nextSceneToLoad.clear();
    CharacterSelectionManager::Load(next, 0);
}

void CharacterInfoScreenManager::OnHomeClicked() { ActivateFromInfo("Menu"); }

void CharacterInfoScreenManager::OnShopClicked() { ActivateFromInfo("Shop"); }

// Starts with the skin now on the stand, and ownership of character or skin is not checked here.
void CharacterInfoScreenManager::OnTryClicked() {
    Match::LocalPlayManager::StartLocalPlay(TRAINING_MATCH_TYPE, false, _displayRuvanId, StandSkin(), 0.0f,
                                            Helpers::ScenesBundle::LobbyMenu, false)
        .Done();
}

// Two things run side by side: a wait of 0.4 seconds that shows the loading bar, and the level-up
// itself. An answer after 0.2 seconds ends the wait, so no bar appears; an answer after 1 second
// finds the bar showing since 0.4 and hides it.
void CharacterInfoScreenManager::OnUpgradeClicked() {
    // The last level-up left this flag set, which would end the new wait immediately.
    _abortLoadingBar = false;
    Engine::Handle<CharacterInfoScreenManager> self(this);
    Pemrik::Utils::PromiseUtils::WaitSeconds(0.4f, this, false,
                                             Pemrik::Utils::NamedCondition("level-up answered", [self] {
                                                 auto* screen = self.Get();
                                                 // A destroyed screen ends the wait too, since there
                                                 // is no bar left to show.
                                                 return !screen || screen->_abortLoadingBar;
                                             }))
        .Then(
            [self] {
                auto* screen = self.Get();
                if (!screen) return;
                if (auto* bar = screen->_loadingBar.Get())
                    bar->Show(screen->_showAndHideEndlessLoadingBarDuration, screen->_showAndHideEndlessLoadingBarDuration);
            },
            [self](const Engine::Error&) {
                if (auto* screen = self.Get()) screen->HideLoadingBar();
            });
    const int generation = _generation;
    Account::RuvanLevelUpFlow(
        _displayRuvanId,
        [self, generation] {
            auto* screen = self.Get();
            if (!screen) return;
            screen->_abortLoadingBar = true;
            // A late answer (the bar already showing) hides the bar too.
            screen->HideLoadingBar();
            // The bar is hidden in either case, but stats and effects are for the visit in which
            // the button was pressed. After another activation a different character may be on
            // display.
            if (screen->_generation == generation) screen->OnLevelUpSucceeded();
        },
        [self](const std::string&) {
            auto* screen = self.Get();
            if (!screen) return;
            screen->_abortLoadingBar = true;
            screen->HideLoadingBar();
        })
        .Execute()
        .Done();
}

// Works out what the level-up gained, then starts the effects. With 100 base health and a bonus
// going from 5 to 10 percent, Hp goes from 105 to 110 and the gain is 5. Gems and price change at
// once; level bar, badge and stat bars follow during the effect.
void CharacterInfoScreenManager::OnLevelUpSucceeded() {
    // Has to be a copy taken before the recalculation, because CalculateRuvanStats overwrites
    // _currentStats; now is only a reference to the new values.
    const RuvanStats old = _currentStats;
    CalculateRuvanStats();
    const RuvanStats& now = _currentStats;
    _lastLevelUpStats = {};
    _lastLevelUpStats.Hp = now.Hp - old.Hp;
    _lastLevelUpStats.NormalDamage = now.NormalDamage - old.NormalDamage;
    _lastLevelUpStats.SuperDamage = now.SuperDamage - old.SuperDamage;
    // Radius, range and damage over time do not depend on the level, so their differences are 0 as
    // long as the weapon data stays the same.
    _lastLevelUpStats.NormalAOERadius = now.NormalAOERadius - old.NormalAOERadius;
    _lastLevelUpStats.SuperAOERadius = now.SuperAOERadius - old.SuperAOERadius;
    _lastLevelUpStats.NormalRange = now.NormalRange - old.NormalRange;
    _lastLevelUpStats.SuperRange = now.SuperRange - old.SuperRange;
    _lastLevelUpStats.NormalDOT = now.NormalDOT - old.NormalDOT;
    _lastLevelUpStats.SuperDOT = now.SuperDOT - old.SuperDOT;
    if (auto* gems = _gemsProgressUI.Get()) gems->SetProgressInstantly(InfoGems());
    UpdateButtons();
    PlayLevelUpEffect();
}

// Flash, win animation, rays, particles and sound start at once, and the level bar follows after
// _updateXpDelay. When the rays have grown and faded, the badge pulses, and from then on the
// delays for its number and for the stat bars count.
void CharacterInfoScreenManager::PlayLevelUpEffect() {
    // Needed before each run, because the previous one faded the rays to alpha 0 and they would
    // stay invisible.
    ResetLevelUpEffects();
    if (auto* bar = _levelProgressUI.Get()) bar->ActivateFlashEffect();
    if (auto* stand = _ruvanDisplayer.Get()) {
        stand->TriggerCharacterAnimation(Account::RuvanLobbyAnimationActivator::AnimationState::Win);
        stand->InitializeMaterialProperty(RuvanMaterialAnimationType::Upgrade);
        stand->ActivateMaterialPropertyAnimation(_ruvanFlashDuration);
        stand->FaceCamera(false);
    }
    SetActive(_godRays, true);
    SetActive(_particleContainer, true);
    if (auto* sound = ::SoundManager::Instance()) sound->PlayUISfx(_upgradeClip);

    Engine::Handle<CharacterInfoScreenManager> self(this);
    auto levelBar = Engine::Sequence::Create();
    levelBar.AppendInterval(_updateXpDelay);
    levelBar.AppendCallback([self] {
        auto* screen = self.Get();
        if (!screen) return;
        const int maxLevel = Account::RuvanLevelEconomyStore::MaxRuvanLevel();
        if (auto* bar = screen->_levelProgressUI.Get())
            bar->SetProgressInstantly(screen->_resources.Level, screen->_resources.Power, 0,
                                      screen->_levelEconomy.power_required, true, screen->_resources.Level == maxLevel);
    });
    // Kept in the list so that StopRoutines can end it at the next activation.
    _routines.push_back(levelBar);

    _godRaysSequence.Kill();
    _godRaysSequence = Engine::Sequence::Create();
    if (auto* rays = _godRays.Get()) {
        Engine::Handle<Engine::UI::CanvasGroup> raysHandle(rays);
        Engine::Transform& t = rays->GetGameObject().GetTransform();
        // The present scale is the size the rays grow to, so it must be read before it is set to
        // zero.
        const glm::vec3 size = t.LocalScale();
        t.SetLocalScale(glm::vec3(0.0f));
        _godRaysSequence.Append(Engine::Tween::Value<float>(0.0f, 1.0f, _godRaysScaleInDuration, [raysHandle, size](const float& k) {
                                    if (auto* r = raysHandle.Get()) r->GetGameObject().GetTransform().SetLocalScale(size * k);
                                }).SetTarget(*rays));
        _godRaysSequence.Append(Engine::Tween::Value<float>(1.0f, 0.0f, _godRaysFadeOutDuration, [raysHandle](const float& a) {
                                    if (auto* r = raysHandle.Get()) r->SetAlpha(a);
                                }).SetTarget(*rays));
    } else {
        // Without rays, a pause of the same length keeps the timing: with 0.5 and 0.3 seconds the
        // badge step comes after 0.8 either way.
        _godRaysSequence.AppendInterval(_godRaysScaleInDuration + _godRaysFadeOutDuration);
    }
    _godRaysSequence.AppendCallback([self] {
        auto* screen = self.Get();
        if (!screen) return;
        if (auto* badge = screen->_levelBadge.Get()) {
            // A pulse still running is brought to its end first, so that the scale read below is
            // not one from the middle of it.
            Engine::Tween::CompleteTweensOf(&badge->GetTransform());
            Engine::Tween::KillTweensOf(&badge->GetTransform());
            if (auto* bar = screen->_levelProgressUI.Get()) bar->ActivateFlashBadgeEffect();
            Engine::Transform& t = badge->GetTransform();
            const glm::vec3 from = t.LocalScale();
            Engine::Handle<Engine::GameObject> badgeHandle(badge);
            Engine::Tween::Value<float>(0.0f, 1.0f, screen->_xpBadgeScaleDuration, [badgeHandle, from](const float& k) {
                // A curve value of 0.2 gives 1.2 times the starting scale. The curve has to end at
                // 0 for the badge to return to its size.
                if (auto* b = badgeHandle.Get()) b->GetTransform().SetLocalScale(from * (1.0f + k));
            })
                .SetEase(screen->_levelBadgePulseCurve)
                .SetTarget(&t);
        }
        // Both delays count from the start of this sequence, not from each other, so changing one
        // does not shift the other.
        auto after = Engine::Sequence::Create();
        after.InsertCallback(screen->_badgeValueDelay, [self] {
            auto* s = self.Get();
            if (!s) return;
            if (auto* bar = s->_levelProgressUI.Get())
                if (auto* badge = bar->_levelBadge.Get()) badge->SetValue(s->_resources.Level);
        });
        after.InsertCallback(screen->_parameterControllerDelay, [self] {
            if (auto* s = self.Get()) s->AnimateStatBars();
        });
        screen->_routines.push_back(after);
        if (auto* sound = ::SoundManager::Instance()) sound->PlayUISfx(screen->_badgeFlashClip);
    });
}

// Lets the bars of the changed stats move one after another. With a delay of 0.2 seconds, three
// changed stats start at 0, 0.2 and 0.4.
void CharacterInfoScreenManager::AnimateStatBars() {
    if (!_ruvanData) return;
    Engine::Handle<CharacterInfoScreenManager> self(this);
    int k = 0;
    for (auto& handle : _parameterControllers) {
        auto* controller = handle.Get();
        // Unchanged stats are passed over without raising k, so they leave no gap in the rhythm.
        if (!controller || !controller->IsChanged(_lastLevelUpStats)) continue;
        Engine::Handle<Account::RuvanInfoParameterController> target(controller);
        // Checks its handles and reads the stats when it runs, as screen or bar may be gone after
        // the delay.
        auto step = [self, target] {
            auto* screen = self.Get();
            auto* c = target.Get();
            if (!screen || !c || !screen->_ruvanData) return;
            // Notes which stat was animated and at what game time; the list is emptied at each
            // activation.
            screen->_animatedStats.push_back({c->GetParameterType(), Engine::Time::GameTime()});
            c->SetParameter(screen->_currentStats, screen->_lastLevelUpStats, screen->_globalMaxStats,
                            *screen->_ruvanData, screen->_maxLevelEconomy, true);
        };
        if (k == 0) {
            step();
        } else {
            auto delayed = Engine::Sequence::Create();
            delayed.InsertCallback(static_cast<float>(k) * _delayBetweenUplateValues, step);
            _routines.push_back(delayed);
        }
        ++k;
    }
}

// Alpha goes back to 1 although the rays are switched off, so the next level-up starts with them
// fully visible.
void CharacterInfoScreenManager::ResetLevelUpEffects() {
    SetActive(_godRays, false);
    SetActive(_particleContainer, false);
    if (auto* rays = _godRays.Get()) rays->SetAlpha(1.0f);
}

// The rays' sequence must be killed as well, since its last step would add a new routine to the
// list just emptied. Finished routines also stay in the list until this call.
void CharacterInfoScreenManager::StopRoutines() {
    for (auto& routine : _routines) routine.Kill();
    _routines.clear();
    _godRaysSequence.Kill();
}

// Also called when the bar was never shown, as by UpdateInterface or after a quick level-up
// answer, so hiding a hidden bar has to stay harmless.
void CharacterInfoScreenManager::HideLoadingBar() {
    if (auto* bar = _loadingBar.Get()) bar->Hide(_showAndHideEndlessLoadingBarDuration, true);
}

// Commits only coins and gems that came from the character road; other origins and types are not
// requested here. The announcement follows even without an account manager.
void CharacterInfoScreenManager::CommitRoadTransactionsAndAnnounce() {
    if (auto* accounts = InfoAccounts())
        accounts->CommitTransactions(Account::ReceivedResourcesOrigin::RuvanRoad,
                                     {Account::AccountTransactionType::RuvoCoins, Account::AccountTransactionType::Gems},
                                     false, SCENE_NAME);
    Lobby::LobbyAnnouncementsManager::ShowPendingAnnouncement(*this, SCENE_NAME).Done();
}

// Brings badge and road up to date first, then commits the new gains in the same way as after an
// activation, so the player need not reopen the screen.
void CharacterInfoScreenManager::OnRoadRewardClaimed() {
    UpdateNotifications();
    if (auto* road = _roadPanel.Get()) road->DisplayRoad(_displayRuvanId);
    CommitRoadTransactionsAndAnnounce();
}

}  // namespace Ruvo::OutOfMatch::Screens::Characters
