/*
 * Fills one level's cell from a ProgressRoadCellInitData record. Initialize stores the level, then
 * sets up the rewards and the progress bar independently of each other, so a cell without rewards
 * can still show progress. Calling it again on a used cell is fine, as visibility is set afresh.
 */
#include "meta/shop/roads/ProgressRoadCell.h"

#include <string>

namespace Ruvo::OutOfMatch::Screens::Roads {

using Account::RoadRewardType;

void ProgressRoadCell::Initialize(const Account::ProgressRoadCellInitData& data) {
    _level = data.Level;
    InitRewards(data);
    InitProgressBar(data);
}

void ProgressRoadCell::InitRewards(const Account::ProgressRoadCellInitData& data) {
    auto* basic = _basicReward.Get();
    auto* gold = _goldPassReward.Get();
    auto* shine = _goldPassShine.Get();
    auto* badge = _levelBadge.Get();
    // Everything optional is hidden first, so a reused cell keeps no reward or shine from its
    // previous level.
    if (basic) basic->GetGameObject().SetActive(false);
    if (gold) gold->GetGameObject().SetActive(false);
    if (shine) shine->SetActive(false);
    // Level 0 shows neither rewards nor a badge; its bar is still drawn by InitProgressBar.
    if (data.Level == 0) {
        if (badge) badge->GetGameObject().SetActive(false);
        return;
    }
    if (basic && data.BasicReward.RewardType != RoadRewardType::None) {
        basic->GetGameObject().SetActive(true);
        basic->Initialize(data.Type, data.Level, false, false, data.WasBasicCollected, data.BasicReward,
                          data.IsInPlayerLevel);
    }
    if (gold && data.GoldPassReward.RewardType != RoadRewardType::None) {
        gold->GetGameObject().SetActive(true);
        // The shine depends on collection alone, so it also shows on a reward locked for lack of
        // the gold pass.
        if (shine) shine->SetActive(!data.WasGoldPassCollected);
        gold->Initialize(data.Type, data.Level, true, !data.IsGoldPass, data.WasGoldPassCollected, data.GoldPassReward,
                         data.IsInPlayerLevel);
    }
    if (badge) {
        badge->GetGameObject().SetActive(true);
        badge->SetValue(data.Level);
    }
}

void ProgressRoadCell::InitProgressBar(const Account::ProgressRoadCellInitData& data) {
    auto* bar = _progressBar.Get();
    if (!bar) return;
    // The last level has no next one to progress towards.
    if (data.IsLastLevel) {
        bar->GetGameObject().SetActive(false);
        return;
    }
    bar->GetGameObject().SetActive(true);
    const std::string text = std::to_string(data.RelativeProgress) + "/" + std::to_string(data.RelativeProgressMax);
    bar->SetProgress(static_cast<float>(data.RelativeProgress), 0.0f, static_cast<float>(data.RelativeProgressMax),
                     data.ShowProgressText, text);
    // A completed span, such as 50/50, gets the dark fill; 49/50 gets the normal one.
    if (data.RelativeProgress == data.RelativeProgressMax)
        bar->DarkenBarFill();
    else
        bar->UndarkenBarFill();
}

}  // namespace Ruvo::OutOfMatch::Screens::Roads
