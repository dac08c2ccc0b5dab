/*
 * Shows a three-level window of one road, starting at the player's current level, with tabs and
 * unclaimed counters for both roads. UpdateRoadAndUI redraws everything from the roads manager, so
 * callers change the state first and then call it. The road shown is the static CurrentRoadType,
 * which OnTabClicked changes and which outlives any single panel. Awake publishes the panel as the
 * instance through which other code, such as the reward claim, reaches it.
 */
#include "meta/shop/roads/ProgressionRoadsPanelManager.h"

#include "engine/core/Runtime.h"
#include "meta/shop/roads/ProgressionRoadsUIManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

using Account::ProgressionRoadsManager;
using Account::RoadRewardType;
using Account::RoadType;

namespace {

// The road shown is chosen afresh in every run.
[[maybe_unused]] const bool g_roadsPanelResetRegistered = [] {
    // The bool exists so that its initialiser registers this handler during static initialisation.
    // Static fields keep their values between runs, so the roads screen's current and last road
    // are reset together with the panel's.
    Engine::Runtime::AddResetHandler("ProgressionRoadsPanelManager", [] {
        ProgressionRoadsPanelManager::CurrentRoadType = RoadType::Xp;
        ProgressionRoadsUIManager::_currentRoadType = RoadType::Xp;
        ProgressionRoadsUIManager::_lastRoadType = RoadType::Xp;
    });
    return true;
}();

void SetPanelObjectShown(const Engine::Handle<Engine::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

template <class T>
void SetPanelComponentShown(const Engine::Handle<T>& component, bool shown) {
    if (auto* c = component.Get()) c->GetGameObject().SetActive(shown);
}

// Replaces the first occurrence of each placeholder: "{0}/{1}" with 30 and 120 gives "30/120". A
// format without a placeholder is left as it is. The format is taken by value, so the configured
// string is not altered.
std::string FormatProgress(std::string format, int progress, int span) {
    auto replace = [&format](const std::string& key, const std::string& value) {
        const auto at = format.find(key);
        if (at != std::string::npos) format.replace(at, key.size(), value);
    };
    replace("{0}", std::to_string(progress));
    replace("{1}", std::to_string(span));
    return format;
}

}  // namespace

void ProgressionRoadsPanelManager::Awake() { _instance = Engine::Handle<ProgressionRoadsPanelManager>(this); }

void ProgressionRoadsPanelManager::OnDestroy() {
    // Another panel may have become the instance in its own Awake; the check keeps this one from
    // clearing it.
    if (_instance.Get() == this) _instance.Reset();
}

void ProgressionRoadsPanelManager::UpdateRoadAndUI() {
    const RoadType road = CurrentRoadType;
    for (const auto& object : _xpRoadGraphics) SetPanelObjectShown(object, road == RoadType::Xp);
    for (const auto& object : _starsRoadGraphics) SetPanelObjectShown(object, road == RoadType::Stars);

    const int current = ProgressionRoadsManager::GetCurrentLevelInRoad(road);
    const int last = ProgressionRoadsManager::GetRoadLastLevel(road);
    const auto cells = ProgressionRoadsManager::GetRoadCellsInitData(road);
    // Cells are indexed by level. The pointer stays null when the current level has no cell, and
    // the bar then reads 0 and the progress text is empty.
    const Account::ProgressRoadCellInitData* currentCell =
        current >= 0 && current < static_cast<int>(cells.size()) ? &cells[current] : nullptr;

    for (size_t k = 0; k < _levelTexts.size() && k < 3; ++k)
        if (auto* text = _levelTexts[k].Get()) text->SetText(std::to_string(current + static_cast<int>(k)));
    if (auto* mask = _barFillMask.Get()) {
        // Guards the division against an empty span. With progress 30 of 120 the fill is 0.25.
        const bool hasSpan = currentCell && currentCell->RelativeProgressMax != 0;
        mask->SetFillAmount(hasSpan ? static_cast<float>(currentCell->RelativeProgress) /
                                          static_cast<float>(currentCell->RelativeProgressMax)
                                    : 0.0f);
    }

    // These flags trim the window at the ends of the road. With last level 10, level 8 shows all
    // three places, level 9 drops the third, and level 10 keeps only the first. At level 0 the
    // first place is hidden.
    const bool notFirst = current != 0;
    const bool notLast = current != last;
    const bool beforeBeforeLast = current < last - 1;
    if (!_levelTexts.empty()) SetPanelComponentShown(_levelTexts[0], notFirst);
    if (!_cellContainers.empty()) SetPanelObjectShown(_cellContainers[0], notFirst);
    if (_cellContainers.size() > 1) SetPanelObjectShown(_cellContainers[1], notLast);
    SetPanelObjectShown(_secondEmptyLabel, notLast);
    if (_levelTexts.size() > 1) SetPanelComponentShown(_levelTexts[1], notLast);
    for (const auto& object : _disableOnLastSceneObjects) SetPanelObjectShown(object, notLast);
    SetPanelComponentShown(_progressText, notLast);
    if (_cellContainers.size() > 2) SetPanelObjectShown(_cellContainers[2], beforeBeforeLast);
    SetPanelObjectShown(_thirdEmptyLabel, beforeBeforeLast);
    for (const auto& object : _disableOnLastOrBeforeLastSceneObjects) SetPanelObjectShown(object, beforeBeforeLast);

    const bool hasGoldPass = ProgressionRoadsManager::HasGoldPass();
    for (int k = 0; k < 3; ++k) {
        // Follows the same rules as the visibility above, so buttons in places past the end of the
        // road are not set up. The first place is filled even at level 0, where its container is
        // hidden.
        const bool filled = k == 0 || (notLast && (k < 2 || beforeBeforeLast));
        const int level = current + k;
        if (!filled || level >= static_cast<int>(cells.size())) continue;
        const auto& cell = cells[level];
        // The buttons lie in one flat list, basic then gold for each place: place 0 uses 0 and 1,
        // place 2 uses 4 and 5.
        const size_t basic = 2 * static_cast<size_t>(k), gold = basic + 1;
        if (basic < _progressRoadRewards.size())
            if (auto* button = _progressRoadRewards[basic].Get())
                button->Initialize(road, level, false, false, cell.WasBasicCollected, cell.BasicReward,
                                   cell.IsInPlayerLevel);
        if (gold < _progressRoadRewards.size())
            if (auto* button = _progressRoadRewards[gold].Get()) {
                button->Initialize(road, level, true, !hasGoldPass, cell.WasGoldPassCollected, cell.GoldPassReward,
                                   cell.IsInPlayerLevel);
                // Not every level has a gold reward, and a button hidden for one level must
                // reappear for another, so visibility is set both ways on each redraw.
                button->GetGameObject().SetActive(cell.GoldPassReward.RewardType != RoadRewardType::None);
            }
    }
    if (auto* text = _progressText.Get())
        text->SetText(currentCell ? FormatProgress(_progressTextFormat, currentCell->RelativeProgress,
                                                   currentCell->RelativeProgressMax)
                                  : std::string());

    if (auto* tab = _starsTabButton.Get()) tab->UpdateButtonVisualState(road == RoadType::Stars);
    if (auto* tab = _xpTabButton.Get()) tab->UpdateButtonVisualState(road == RoadType::Xp);
    UpdateCounters();
}

void ProgressionRoadsPanelManager::UpdateUnclaimedCounter(Ruvo::UI::BadgeUI* counter, RoadType road) {
    if (counter) counter->UpdateNotificationCounter(ProgressionRoadsManager::GetRoadRewardsAvailableToCollectCount(road));
}

// Both roads are counted whichever is shown, because the hidden road's counter has to stay current
// too.
void ProgressionRoadsPanelManager::UpdateCounters() {
    UpdateUnclaimedCounter(_xpUnclaimedCounter.Get(), RoadType::Xp);
    UpdateUnclaimedCounter(_starsUnclaimedCounter.Get(), RoadType::Stars);
}

// The redraw that follows is of the road currently shown, which need not be the Xp road.
void ProgressionRoadsPanelManager::ManuallyUpdateXpRoadRewardsCounter() {
    UpdateUnclaimedCounter(_xpUnclaimedCounter.Get(), RoadType::Xp);
    UpdateRoadAndUI();
}

void ProgressionRoadsPanelManager::ManuallyUpdateStarRoadRewardsCounter() {
    UpdateUnclaimedCounter(_starsUnclaimedCounter.Get(), RoadType::Stars);
    UpdateRoadAndUI();
}

// The first tap on the other road's tab only switches the panel; a tap on the tab already shown
// opens the roads scene. From Xp, tapping Stars twice therefore switches and then opens.
void ProgressionRoadsPanelManager::OnTabClicked(RoadType road) {
    if (road == CurrentRoadType) {
        Helpers::RuvoScenesManager::ActivateScene(ROADS_SCENE).Done();
        return;
    }
    // The road must change before the redraw, which reads CurrentRoadType to choose graphics,
    // cells and tab states.
    CurrentRoadType = road;
    UpdateRoadAndUI();
}

}  // namespace Ruvo::OutOfMatch::Screens::Roads
