/*
 * Runs the full roads screen, where the player scrolls through the levels of one road, claims
 * rewards, changes road and starts the gold pass purchase. Activation and tab clicks both go
 * through UpdateRoadAndUI, which fetches the road's data and hands it to a recycling list through
 * _rowSource. Scrolling and committing are put off to a later frame with frame stamps, and the
 * road graphics wait for LateUpdate. Awake has to run before activation, because it sets the
 * callbacks the list uses. The chosen road is also written to the lobby panel's shared value, so
 * both views agree.
 */
#include "meta/shop/roads/ProgressionRoadsUIManager.h"

#include <cstddef>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "meta/account/AccountManager.h"
#include "meta/account/BuyGoldPassFlow.h"
#include "meta/account/ClientServices.h"
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"
#include "meta/shop/roads/IRoadsUIListener.h"
#include "meta/shop/roads/ProgressionRoadsPanelManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/flying/FlyingResourcesManager.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

using Account::ProgressionRoadsManager;
using Account::RoadType;
using Harlo::Quindle::Utils::ListenerUtils;

namespace {

void ActivateRoadsScreenScene(const std::string& scene) { Helpers::RuvoScenesManager::ActivateScene(scene).Done(); }

}  // namespace

// The callbacks capture this object directly, which is why OnDestroy has to detach the row source
// from the list.
void ProgressionRoadsUIManager::Awake() {
    _instance = Engine::Handle<ProgressionRoadsUIManager>(this);
    _rowSource.count = [this] { return GetItemCount(); };
    _rowSource.init = [this](ProgressRoadCell& cell, int index) { InitCell(cell, index); };
    _rowSource.fill = [this](ProgressRoadCell& cell, int index) { SetCell(cell, index); };
    _rowSource.beforeDestroy = [this](ProgressRoadCell& cell) { BeforeDestroy(cell); };
}

// The list loses its data source first, so it can no longer call into this object. The loop then
// runs over a copy, because BeforeDestroy erases entries from _cells as it goes.
void ProgressionRoadsUIManager::OnDestroy() {
    if (auto* list = _recyclableScrollRect.Get()) list->SetDataSource(nullptr);
    const auto cells = _cells;
    for (auto& cell : cells)
        if (auto* c = cell.Get()) BeforeDestroy(*c);
    if (_instance.Get() == this) _instance = {};
}

void ProgressionRoadsUIManager::OnSceneActivated() {
    // The road is taken from the shared value on each activation, so a tab picked in the lobby
    // panel decides what opens here.
    _currentRoadType = ProgressionRoadsPanelManager::CurrentRoadType;
    UpdateRoadAndUI(true);
    SetCountersAtOnce();
    if (auto* positions = _flyingResourcesPositions.Get())
        if (auto* flying = Ruvo::UI::FlyingResourcesManager::Instance()) flying->SetResourcesPositions(positions);
}

// Brings the whole screen up to date. Pass true to move the list to the first collectable level as
// well; false asks for no new scroll.
void ProgressionRoadsUIManager::UpdateRoadAndUI(bool jumpToCurrentLevel) {
    SetCountersAtOnce();
    UpdateRoadData(jumpToCurrentLevel);
    _graphicsAtLateUpdate = true;
    UpdateGoldPassButton();
}

// Fetches the data before touching the list, because the cells are filled from _currentRoadDatas.
// The first call and a change of road reload the list with that road's template, while a repeat
// for the same road only refreshes the visible cells.
void ProgressionRoadsUIManager::UpdateRoadData(bool jumpToCurrentLevel) {
    const RoadType road = _currentRoadType;
    _currentRoadDatas = ProgressionRoadsManager::GetRoadCellsInitData(road);
    const std::string& cellTemplate = road == RoadType::Stars ? _starsCellTemplate : _xpCellTemplate;
    if (!_listBound) {
        _listBound = true;
        _lastRoadType = road;
        ReloadList(cellTemplate);
    } else if (road == _lastRoadType) {
        RefreshVisibleCells();
    } else {
        _lastRoadType = road;
        ReloadList(cellTemplate);
    }
    const int64_t frame = Engine::Time::FrameCount();
    // Stamps the current frame, and Update acts only on a later one: a request made in frame 100
    // runs in frame 101 at the earliest. Several requests in one frame overwrite the same stamp
    // and so lead to one scroll. A call without the jump leaves a waiting scroll in place.
    if (jumpToCurrentLevel) _scrollAfterFrame = frame;
    ProgressionRoadsPanelManager::UpdateUnclaimedCounter(_xpUnclaimedCounter.Get(), RoadType::Xp);
    ProgressionRoadsPanelManager::UpdateUnclaimedCounter(_starsUnclaimedCounter.Get(), RoadType::Stars);
    _commitAfterFrame = frame;
}

// Carries out the work put off by UpdateRoadData, the scroll before the commit. Each stamp is
// cleared before its work starts, so a new request made during that work is kept for a later
// frame.
void ProgressionRoadsUIManager::Update() {
    const int64_t frame = Engine::Time::FrameCount();
    if (_scrollAfterFrame && frame > *_scrollAfterFrame) {
        _scrollAfterFrame.reset();
        // The level is looked up now and not when the scroll was requested, so it reflects the
        // road's state at the moment of scrolling.
        _scrollTargetLevel = ProgressionRoadsManager::GetFirstRoadRewardsAvailableToCollectLevel(_currentRoadType);
        _scrollDuration = SCROLL_DURATION;
        // The cells are the road's levels from 0.
        if (auto* list = _recyclableScrollRect.Get()) list->ScrollToIndex(*_scrollTargetLevel, SCROLL_DURATION).Done();
    }
    if (_commitAfterFrame && frame > *_commitAfterFrame) {
        _commitAfterFrame.reset();
        CommitAndAnnounce();
    }
}

// However many updates were asked for since the last call, the graphics and tabs are redrawn once,
// for the road that is current by then.
void ProgressionRoadsUIManager::LateUpdate() {
    if (!_graphicsAtLateUpdate) return;
    _graphicsAtLateUpdate = false;
    ShowRoadGraphicsAndTabs();
}

void ProgressionRoadsUIManager::ShowRoadGraphicsAndTabs() {
    const bool stars = _currentRoadType == RoadType::Stars;
    for (const auto& object : _xpRoadObjects)
        if (auto* o = object.Get()) o->SetActive(!stars);
    for (const auto& object : _starsRoadObjects)
        if (auto* o = object.Get()) o->SetActive(stars);
    if (auto* tab = _xpTabButton.Get()) tab->UpdateButtonVisualState(_currentRoadType == RoadType::Xp);
    if (auto* tab = _starsTabButton.Get()) tab->UpdateButtonVisualState(stars);
}

// Commits the coin and gem transactions, then shows a waiting announcement. Without an account
// manager the commit is left out but the announcement is still tried.
void ProgressionRoadsUIManager::CommitAndAnnounce() {
    if (auto* accounts = Account::AccountManager::Current())
        accounts->CommitTransactions(Ruvo::UI::ReceivedResourcesOrigin::RuvoRoad,
                                     Account::AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES, false, SCENE_NAME);
    Lobby::LobbyAnnouncementsManager::ShowPendingAnnouncement(*this, SCENE_NAME).Done();
}

// Sets the counters to the account's values without animation. UpdateRoadAndUI does this in the
// same frame as the request, while the commit waits for a later one, so the counters stand at the
// account's earlier amounts when the commit begins.
void ProgressionRoadsUIManager::SetCountersAtOnce() {
    auto* accounts = Account::AccountManager::Current();
    if (!accounts) return;
    const auto account = accounts->Account();
    if (auto* coins = _ruvoCoinsCounter.Get()) coins->SetProgressInstantly(account.RuvoCoins);
    if (auto* gems = _gemsCounter.Get()) gems->SetProgressInstantly(account.Gems);
}

void ProgressionRoadsUIManager::UpdateGoldPassButton() {
    auto* button = _goldPassButton.Get();
    if (ProgressionRoadsManager::HasGoldPass()) {
        if (button) button->SetActive(false);
        return;
    }
    if (button) button->SetActive(true);
    const int price = Account::ClientServices::Models().shop_and_road_settings_v1.goldpass_gem_cost;
    auto* accounts = Account::AccountManager::Current();
    // Uses the amount that includes pending transactions, which may differ from the gem counter on
    // screen. Without an account manager it is 0.
    const int gems = accounts ? accounts->GetGemsAccountIncludingTransactions() : 0;
    // Having exactly the price is enough: 100 gems against a price of 100 gives true. The result
    // changes the look of the button, which stays visible either way.
    _goldPassAffordable = gems >= price;
    if (auto* graphics = _goldPassButtonGraphics.Get()) graphics->UpdateButtonVisualState(_goldPassAffordable);
    if (auto* text = _goldPassPriceText.Get()) text->SetText(std::to_string(price));
}

void ProgressionRoadsUIManager::ReloadList(const std::string& cellTemplate) {
    auto* list = _recyclableScrollRect.Get();
    if (!list) {
        Engine::Log::Error("The roads screen has no list to show the road in");
        return;
    }
    // Cells of the other road's template are not reused.
    if (cellTemplate != _cellTemplateInUse) list->ClearRows();
    // The template name must be in the row source before ReloadData, since the list makes its rows
    // from that source.
    _cellTemplateInUse = cellTemplate;
    _rowSource.templateName = cellTemplate;
    list->SetDataSource(&_rowSource);
    list->ReloadData();
}

void ProgressionRoadsUIManager::RefreshVisibleCells() {
    // A road that grew or shrank is reloaded by the list.
    if (auto* list = _recyclableScrollRect.Get()) list->RefreshVisibleRows();
}

// The upper index is exclusive: with a first index of 3 and a last of 7, rows 3 to 6 are
// collected. Rows that do not exist or carry no cell are skipped, and without a list the result is
// empty.
std::vector<Engine::Handle<ProgressRoadCell>> ProgressionRoadsUIManager::Cells() const {
    std::vector<Engine::Handle<ProgressRoadCell>> cells;
    auto* list = _recyclableScrollRect.Get();
    if (!list) return cells;
    for (int index = list->FirstVisibleIndex(); index < list->LastVisibleIndex(); ++index)
        if (auto* object = list->RowFor(index))
            if (auto* cell = object->GetComponent<ProgressRoadCell>()) cells.emplace_back(cell);
    return cells;
}

void ProgressionRoadsUIManager::InitCell(ProgressRoadCell& cell, int index) {
    // Once per cell made: a reused cell keeps its subscriptions, its buttons say which level they show.
    auto subscribe = [this](ProgressRoadReward* reward) -> Engine::CallbackId {
        return reward ? reward->RewardClicked.Add([this](ProgressRoadReward* button) { OnRewardClicked(button); }) : 0;
    };
    // _cells and _cellSubscriptions grow and shrink together: entry k of one belongs to entry k of
    // the other, with the basic reward's subscription first and the gold one second. An id of 0
    // stands for a button the cell does not have.
    _cells.emplace_back(&cell);
    _cellSubscriptions.emplace_back(subscribe(cell.BasicReward()), subscribe(cell.GoldPassReward()));
    SetCell(cell, index);
}

void ProgressionRoadsUIManager::SetCell(ProgressRoadCell& cell, int index) {
    // The index comes from the list, so it is checked against the current data; a cell outside the
    // range keeps what it showed.
    if (index >= 0 && index < GetItemCount()) cell.Initialize(_currentRoadDatas[index]);
}

// Finds the cell by address and removes its subscriptions and both entries. A cell that is not
// recorded, or was already removed, is ignored, so OnDestroy and the list may both report the same
// one. Returning right after the erase keeps the shifted index from being used.
void ProgressionRoadsUIManager::BeforeDestroy(ProgressRoadCell& cell) {
    for (size_t k = 0; k < _cells.size(); ++k) {
        if (_cells[k].Get() != &cell) continue;
        if (auto* basic = cell.BasicReward()) basic->RewardClicked.Remove(_cellSubscriptions[k].first);
        if (auto* gold = cell.GoldPassReward()) gold->RewardClicked.Remove(_cellSubscriptions[k].second);
        _cells.erase(_cells.begin() + std::ptrdiff_t(k));
        _cellSubscriptions.erase(_cellSubscriptions.begin() + std::ptrdiff_t(k));
        return;
    }
}

// Claims the reward behind the clicked button, then turns the button off only if the claim still
// stands.
void ProgressionRoadsUIManager::OnRewardClicked(ProgressRoadReward* button) {
    if (!button) return;
    // The first start position is moved onto the button before the claim, so that resources flown
    // because of it can start where the player tapped.
    if (auto* positions = _flyingResourcesPositions.Get())
        if (!positions->_flyingResourcesStartPositionDatas.empty())
            if (auto* start = positions->_flyingResourcesStartPositionDatas.front().FlyingResourceStartPosition.Get())
                start->GetTransform().SetPosition(button->GetGameObject().GetTransform().Position());
    const bool accepted = ProgressionRoadsManager::ClaimXpOrStarRoadReward(button->RoadType, button->Level,
                                                                           button->IsGoldPass, button->RoadRewardType);
    // A claim that failed at once has already taken its mark back and redrawn the button.
    Account::RoadLevelData data;
    // The level is read again after the claim, from the gold or the basic reward as the button
    // says. If the claim was accepted but DidCollect is already false again, the button stays as
    // the failure left it.
    const bool stillMarked = ProgressionRoadsManager::TryGetLevelData(button->RoadType, button->Level, data) &&
                             (button->IsGoldPass ? data.GoldPassReward : data.BasicReward).DidCollect;
    if (accepted && stillMarked) button->DeactivateClaimButton();
}

// A click on the open tab does nothing, which avoids a needless reload and scroll. Otherwise the
// road is stored both here and in the shared value, and the listeners are told only after this
// screen has been updated.
void ProgressionRoadsUIManager::OnTabClicked(RoadType road) {
    if (road == _currentRoadType) return;
    _currentRoadType = road;
    ProgressionRoadsPanelManager::CurrentRoadType = road;
    UpdateRoadAndUI(true);
    ListenerUtils::ExecuteListener<IRoadsUIListener>([road](IRoadsUIListener& l) { l.OnRoadPanelSwitched(road); });
}

// Listeners hear about the closing before the scene change is requested. The road is copied so
// that the callback does not depend on this object.
void ProgressionRoadsUIManager::OnCloseClicked() {
    const RoadType road = _currentRoadType;
    ListenerUtils::ExecuteListener<IRoadsUIListener>([road](IRoadsUIListener& l) { l.OnRoadClosed(road); });
    ActivateRoadsScreenScene("Menu");
}

// Going to the shop is not reported as a closing: no listener is called.
void ProgressionRoadsUIManager::OnShopClicked() { ActivateRoadsScreenScene("Shop"); }

void ProgressionRoadsUIManager::OnBuyGoldPassClicked() {
    // The purchase may finish after the screen is gone, so the callback holds a handle and
    // refreshes only a screen that still exists.
    Engine::Handle<ProgressionRoadsUIManager> self(this);
    Account::BuyGoldPassFlow([self] {
        if (auto* screen = self.Get()) screen->RefreshUIAfterGoldPassPurchase();
    })
        .Execute()
        .Done();
}

}  // namespace Ruvo::OutOfMatch::Screens::Roads
