/*
 * Plays account gains on whichever screen implements ILobbyMenuInterface. For a flight, Execute
 * stores the screen, starts the effect and returns a promise; the first icon to land triggers the
 * subclass's counter update, and the last one resolves the promise. The box and token update has
 * no flight and resolves at once. Account values are read while an announcement plays, not when it
 * is created.
 */
#include "meta/lobby/announcements/LobbyAnnouncements.h"

#include "contracts/ui/FlyingResources.h"
#include "engine/core/Log.h"
#include "match/core/data/MatchContext.h"
#include "meta/account/AccountManager.h"
#include "meta/account/PlayerData.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "shell/ui/flying/FlyingResourcesManager.h"
#include "shell/ui/progress/LevelProgressUI.h"
#include "shell/ui/progress/NumericProgressUI.h"

namespace Ruvo::Lobby {
namespace {

// The account the announcements read (a default one before any login).
Account::RuvoAccount CurrentAccount() {
    auto* manager = Account::AccountManager::Current();
    return manager ? manager->Account() : Account::RuvoAccount{};
}

}  // namespace

// Null, as when no flying resources manager exists, makes Execute skip the flight.
UI::FlyingResources* FlyingResourcesAnnouncement::CreateFlyingResources() {
    auto* manager = UI::FlyingResourcesManager::Instance();
    return manager ? manager->FlyResources(Type(), _delta, _origin) : nullptr;
}

Engine::Promise<void> FlyingResourcesAnnouncement::Execute(ILobbyMenuInterface& lobbyMenuInterface) {
    _lobbyMenu = &lobbyMenuInterface;
    UI::FlyingResources* effect = CreateFlyingResources();
    if (!effect) {
        Engine::Log::Info("Skipping flying resources...");
        // Already resolved, so whoever waits on this announcement can go on. The landing hooks do
        // not run in this case, so the counter is not touched.
        return Engine::Promise<void>::Resolved();
    }
    Engine::Promise<void> done;
    Engine::Handle<UI::FlyingResources> flight(effect);
    // The queue holds this announcement until its promise settles, so `this` outlives the flight's events.
    _firstId = effect->FirstCurrencyReachedTarget.Add([this, flight] {
        if (auto* f = flight.Get()) f->FirstCurrencyReachedTarget.Remove(_firstId);
        FirstFlyingResourceReachedTarget();
    });
    // The lambda's copy of the promise shares its state with the returned one, so resolving it
    // here settles what the caller waits on.
    _lastId = effect->LastCurrencyReachedTarget.Add([this, flight, done]() mutable {
        if (auto* f = flight.Get()) f->LastCurrencyReachedTarget.Remove(_lastId);
        LastFlyingResourceReachedTarget();
        if (done.IsPending()) done.Resolve();
    });
    return done;
}

// The cast alone accepts any kind of flight, so the exact types are compared too; otherwise gems
// could be added to coins. Two coin flights of the same origin with deltas 50 and 30 become one of
// 80.
bool FlyingResourcesAnnouncement::TryMergeAnnouncement(const ILobbyAnnouncement& other) {
    const auto* same = dynamic_cast<const FlyingResourcesAnnouncement*>(&other);
    if (!same || typeid(*same) != typeid(*this) || same->_origin != _origin) return false;
    _delta += same->_delta;
    return true;
}

// The counter runs to the absolute target given at construction, not by the delta.
void RuvoCoinsGainedAnnouncement::FirstFlyingResourceReachedTarget() {
    if (auto* counter = _lobbyMenu->RuvoCoinsProgressUI()) counter->AnimateProgress(_resourceTarget, 1.0f);
}

void GemsGainedAnnouncement::FirstFlyingResourceReachedTarget() {
    if (auto* counter = _lobbyMenu->GemsProgressUI()) counter->AnimateProgress(_resourceTarget, 1.0f);
}

UI::FlyingResources* DiamondsGainedAnnouncement::CreateFlyingResources() {
    // Returning null sends Execute down its skip path, so the diamonds counter is not animated
    // either.
    if (_origin == ReceivedResourcesOrigin::None) return nullptr;
    return FlyingResourcesAnnouncement::CreateFlyingResources();
}

void DiamondsGainedAnnouncement::FirstFlyingResourceReachedTarget() {
    if (auto* counter = _lobbyMenu->DiamondsProgressUI()) counter->AnimateProgress(_resourceTarget, 1.0f);
}

void StarsGainedAnnouncement::FirstFlyingResourceReachedTarget() { _lobbyMenu->OnStarsFlyingResourcesReached(); }

// Uses total XP on an absolute scale: with a level base of 300, an XpMax of 200 and 350 XP, the
// bar runs from 300 to 500 and stands at 350. The screen is notified even if it returns no bar.
void XpGainedAnnouncement::FirstFlyingResourceReachedTarget() {
    const int xp = CurrentAccount().Xp;
    const auto status = Account::ProgressionRoadsManager::GetPlayerLevelStatus(Account::RoadType::Xp, xp);
    if (auto* bar = _lobbyMenu->XpLevelProgressUI()) {
        const bool atMax = status.Level >= Account::ProgressionRoadsManager::GetRoadLastLevel(Account::RoadType::Xp);
        bar->SetProgressInstantly(status.Level, xp, status.AbsoluteBaseXp, status.AbsoluteBaseXp + status.XpMax, true, atMax);
    }
    _lobbyMenu->OnXpFlyingResourcesReached();
}

// Level and power come from the account as the first icon lands, and the bar's upper end is the
// power required at that level. _delta includes any merged gains.
void CurrentRuvanPowerGainedAnnouncement::FirstFlyingResourceReachedTarget() {
    const auto resources = CurrentAccount().RuvansResources.GetRuvanResourcesByName(::PlayerData::CurrentRuvanId());
    const int required = Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(resources.Level).power_required;
    if (auto* bar = _lobbyMenu->RuvanDisplayerProgressUI())
        bar->AnimateProgress(resources.Level, resources.Power, _delta, 0, required, true);
}

Engine::Promise<void> MatchBoxesAndTokensUpdateAnnouncement::Execute(ILobbyMenuInterface& lobbyMenuInterface) {
    // The selection is checked when the announcement plays; if another match type is selected by
    // then, nothing is drawn.
    if (Infrastructure::Services::MatchContext::LobbySelectedMatchTypeId() == _matchType) {
        const auto info = CurrentAccount().MatchesTypeInfo.GetInfoByType(_matchType);
        if (auto* card = lobbyMenuInterface.MatchTypeSelectionCard())
            card->ShowStaticBoxProgress(_tokens, info.TokensPerBox, _boxes, _matchType);
    }
    return Engine::Promise<void>::Resolved();
}

}  // namespace Ruvo::Lobby
