/*
 * Creates the match type cards once, rebinds them to fresh account data at each scene activation,
 * and turns their events into a stored selection or a box claim. Start and OnSceneActivated both
 * make sure the cards exist, whichever runs first. Activation attaches the button and card
 * listeners, and deactivation or unloading takes them off again, so the cards stay in place while
 * the screen is hidden but nothing here reacts to them. The selection itself lives in MatchContext
 * and the claim runs in LobbyMenuManager; this class keeps only the cards and the listener ids.
 */
#include "meta/lobbymenu/MatchTypeSelectionManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/data/MatchContext.h"
#include "meta/account/AccountManager.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"
#include "shell/ui/flying/FlyingResourcesManager.h"
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"
#include "meta/lobbymenu/LobbyMenuManager.h"
#include "meta/account/MatchSelectionUtils.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::Lobby {

using Infrastructure::Services::MatchContext;
using OutOfMatch::Utils::MatchSelectionUtils;

namespace {
void ActivateMenu() { Helpers::RuvoScenesManager::ActivateScene("Menu").Done(); }
}  // namespace

bool MatchTypeSelectionManager::IsMatchTypeAvailable(const std::string& id) {
    return MatchSelectionUtils::IsMatchTypeAllowedForSelection(id);
}

// Puts the selectable ids first and keeps the configured order inside both groups, which is why
// the sort is stable. With ids X, Y, Z where only Y and Z are selectable, the flags are 0, 1, 1,
// the index order becomes 1, 2, 0 and the result is Y, Z, X.
std::vector<std::string> MatchTypeSelectionManager::GetSortedMatchTypeIds() {
    std::vector<std::string> ids = Match::MatchSettingsStore::MatchTypesByOrder();
    std::vector<char> selectable;
    // Availability is read once per id before sorting, so the comparator sees fixed flags and
    // stays consistent throughout the sort.
    for (const auto& id : ids) selectable.push_back(IsMatchTypeAvailable(id) ? 1 : 0);
    std::vector<size_t> order(ids.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return selectable[a] > selectable[b]; });
    std::vector<std::string> sorted;
    for (size_t i : order) sorted.push_back(ids[i]);
    return sorted;
}

// Returns a copy, so a caller works on one snapshot; without an account manager that is a default
// account and the screen can still be filled.
Account::RuvoAccount MatchTypeSelectionManager::Account() const {
    auto* manager = Account::AccountManager::Current();
    return manager ? manager->Account() : Account::RuvoAccount{};
}

void MatchTypeSelectionManager::Start() {
    if (!_created) CreateCards();
}

void MatchTypeSelectionManager::CreateCards() {
    _created = true;
    // A selection is stored before any card is initialized; if no match type can be selected, the
    // stored id is empty.
    if (!MatchContext::IsLastLobbySelectedMatchTypeSet())
        MatchContext::SetLobbySelectedMatchType(MatchSelectionUtils::GetAnyMatchTypeIdEnabledForSelection().value_or(""));
    auto* container = _matchTypesCardContainer.Get();
    if (!container) return;
    if (auto* scroll = _scrollRect.Get()) scroll->SetNormalizedPosition({0.0f, 0.0f});
    // The children are held in a separate list, so destroying them cannot disturb the loop.
    const std::vector<Engine::GameObject*> children = container->Children();
    for (Engine::GameObject* child : children) Engine::Destroy(child);
    _matchTypeSelectionCards.clear();
    const auto account = Account();
    for (const auto& id : GetSortedMatchTypeIds()) {
        Engine::GameObject* object = Engine::SceneManager::Instantiate(_matchTypeSelectionCardTemplate, container);
        auto* card = object ? object->GetComponent<Lobby::MatchTypeSelectionCard>() : nullptr;
        if (!card) {
            Engine::Log::Error("MatchTypeSelection: the card template has no card: " + _matchTypeSelectionCardTemplate);
            continue;
        }
        _matchTypeSelectionCards.emplace_back(card);
        card->Initialize(id, false);
        // A match type that cannot be selected still gets a card, but no box progress from the
        // account.
        if (IsMatchTypeAvailable(id)) {
            const auto info = account.MatchesTypeInfo.GetInfoByType(id);
            card->DisplayRuvoBoxStaticProgress(info.Tokens, info.TokensPerBox, info.Boxes, id);
        }
    }
}

void MatchTypeSelectionManager::OnSceneActivated() {
    if (!_created) CreateCards();
    if (auto* b = _backButton.Get()) _backId = b->OnClick().AddListener(ActivateMenu);
    if (auto* b = _menuButton.Get()) _menuId = b->OnClick().AddListener(ActivateMenu);
    if (auto* scroll = _scrollRect.Get()) scroll->SetNormalizedPosition({0.0f, 0.0f});
    // Drops subscriptions left from an earlier activation; otherwise one tap would reach the
    // handlers twice.
    Unsubscribe();
    const auto ids = GetSortedMatchTypeIds();
    const auto account = Account();
    // Cards and ids are paired by position, and both sizes bound the loop because CreateCards
    // skips an id whose card could not be made.
    for (size_t i = 0; i < ids.size() && i < _matchTypeSelectionCards.size(); ++i) {
        auto* card = _matchTypeSelectionCards[i].Get();
        if (!card) continue;
        // The card is bound again because availability, and with it the sort order, may have
        // changed since the cards were created.
        card->Initialize(ids[i], false);
        // Cards of unavailable match types get no listeners, so their events never reach this
        // screen.
        if (!IsMatchTypeAvailable(ids[i])) continue;
        Subscription s{_matchTypeSelectionCards[i]};
        s.clicked = card->Clicked.Add([this](const std::string& id) { OnCardClicked(id); });
        s.claim = card->ClaimRuvoBoxClicked.Add([this](Lobby::MatchTypeSelectionCard* c) { OnClaimClicked(c); });
        _subscriptions.push_back(s);
        const auto info = account.MatchesTypeInfo.GetInfoByType(ids[i]);
        card->DisplayRuvoBoxStaticProgress(info.Tokens, info.TokensPerBox, info.Boxes, ids[i]);
    }
    if (auto* timer = _poolRefillTimerController.Get())
        timer->Initialize(Account::MatchTypeRuvoCoinPoolsResolver::NextRefillDateTime(), 1.0f, false);
    // The counters jump to the amounts of the snapshot taken above, before the pending coin and
    // gem transactions are committed.
    if (auto* c = _ruvoCoinsNumericProgress.Get()) c->SetProgressInstantly(account.RuvoCoins);
    if (auto* g = _gemsNumericProgress.Get()) g->SetProgressInstantly(account.Gems);
    if (auto* manager = Account::AccountManager::Current())
        manager->CommitTransactions(UI::ReceivedResourcesOrigin::RuvoBox,
                                    Account::AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES, false, SCENE);
    LobbyAnnouncementsManager::ShowPendingAnnouncement(*this, SCENE).Done();
}

void MatchTypeSelectionManager::OnSceneDeactivatedOrUnloaded() {
    if (auto* b = _backButton.Get()) b->OnClick().RemoveListener(_backId);
    if (auto* b = _menuButton.Get()) b->OnClick().RemoveListener(_menuId);
    Unsubscribe();
}

void MatchTypeSelectionManager::Unsubscribe() {
    // A card may be gone by now, so each is reached through its handle; its ids are then simply
    // dropped with the list.
    for (auto& s : _subscriptions)
        if (auto* card = s.card.Get()) {
            card->Clicked.Remove(s.clicked);
            card->ClaimRuvoBoxClicked.Remove(s.claim);
        }
    _subscriptions.clear();
}

// Only stores the choice; no scene is switched here.
void MatchTypeSelectionManager::OnCardClicked(const std::string& matchTypeId) {
    MatchContext::SetLobbySelectedMatchType(matchTypeId);
}

void MatchTypeSelectionManager::OnClaimClicked(Lobby::MatchTypeSelectionCard* card) {
    auto* menu = LobbyMenuManager::Instance();
    if (!menu) {
        Engine::Log::Error("MatchTypeSelection: no lobby to claim the box");
        return;
    }
    // The gains fly from the claimed card's box.
    if (auto* positions = _flyingResourcesPositionsData.Get()) {
        // Moves the first start position onto the claimed card's box, so it must happen before the
        // positions are handed to the flying resources manager.
        auto& starts = positions->_flyingResourcesStartPositionDatas;
        if (!starts.empty() && card && card->BoxProgressUI())
            if (auto* start = starts.front().FlyingResourceStartPosition.Get())
                start->GetTransform().SetPosition(card->BoxProgressUI()->BoxImagePosition());
        if (auto* flying = UI::FlyingResourcesManager::Instance()) flying->SetResourcesPositions(positions);
    }
    // Once the claim is done this scene is activated again, which reruns OnSceneActivated and so
    // refreshes boxes and counters. The callback captures nothing and does not depend on this
    // object still existing.
    menu->ClaimRuvoBox(card).Done([] { Helpers::RuvoScenesManager::ActivateScene(SCENE).Done(); });
}

}  // namespace Ruvo::Lobby
