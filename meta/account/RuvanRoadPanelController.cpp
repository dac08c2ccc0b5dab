/*
 * Fills the road's segments for one character and handles presses on them. DisplayRoad stores the
 * character's id and level, works out for each level whether it is claimable or claimed, and gives
 * the segment a callback into OnSegmentClickedCallback, which starts the claim and prepares the
 * start point of the flying gains. DisplayRoad has to run before a press, since the claim uses the
 * stored id.
 */
#include "meta/account/RuvanRoadPanelController.h"

#include "engine/core/Log.h"
#include "meta/account/ClientServices.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanRoadClaimedRewardsManager.h"
#include "shell/ui/flying/FlyingResourcesManager.h"

namespace Ruvo::Account {

namespace {
Engine::GameObject* FirstStartPosition(const Engine::Handle<UI::FlyingResourcesPositionsData>& data) {
    auto* positions = data.Get();
    if (!positions || positions->_flyingResourcesStartPositionDatas.empty()) return nullptr;
    return positions->_flyingResourcesStartPositionDatas.front().FlyingResourceStartPosition.Get();
}
}  // namespace

void RuvanRoadPanelController::Awake() {
    if (auto* start = FirstStartPosition(_flyingResourcesPositionsData)) start->SetParent(nullptr, true);
}

void RuvanRoadPanelController::DisplayRoad(const std::string& ruvanId) {
    AccountManager* manager = ClientServices::AccountManager();
    // Without an account manager the character counts as level 1, which leaves all levels shown
    // here (2 and up) locked.
    _ruvanLevel = manager ? manager->Account().RuvansResources.GetRuvanResourcesByName(ruvanId).Level : 1;
    _ruvanServerId = ruvanId;
    const size_t rows = RuvanLevelEconomyStore::RawRuvanLevelsEconomy().size();
    // Index i stands for level i + 1 and level 1 has no reward: with 10 rows, indexes 1 to 9 show
    // levels 2 to 10.
    for (size_t i = 1; i < rows; ++i) {
        const int level = static_cast<int>(i) + 1;
        if (i >= _ruvanRoadSegmentControllers.size()) {
            Engine::Log::Error("The character road has fewer segments than levels: " + std::to_string(level));
            return;
        }
        auto* segment = _ruvanRoadSegmentControllers[i].Get();
        if (!segment) continue;
        const RuvanLevelEconomy row = RuvanLevelEconomyStore::GetRuvanLevelEconomy(level);
        const bool claimed = RuvanRoadClaimedRewardsManager::DidClaimLevelInRaod(ruvanId, level);
        // At character level 4, an unclaimed level 3 is claimable, a claimed level 2 is not, and
        // neither is level 5.
        segment->Initialize(row.level, _ruvanLevel, row.level <= _ruvanLevel && !claimed, claimed,
                            [this](int segmentLevel) { OnSegmentClickedCallback(segmentLevel); });
        if (auto* cell = segment->ProgressRoadReward())
            cell->Initialize(RoadType::Ruvan, row.level, false, row.level > _ruvanLevel, claimed,
                             GenerateLocalRoadData(row, claimed).BasicReward, false);
    }
}

void RuvanRoadPanelController::SetFlyingResourcesPositionsData() {
    if (auto* flying = UI::FlyingResourcesManager::Instance())
        flying->SetResourcesPositions(_flyingResourcesPositionsData.Get());
}

void RuvanRoadPanelController::OnSegmentClickedCallback(int segmentLevel) {
    const bool started = ProgressionRoadsManager::ClaimRuvanRoadReward(segmentLevel, _ruvanServerId);
    _claimedSegmentLevel = segmentLevel;
    if (!started) return;
    // Reverses the mapping of DisplayRoad: level 4 sits at index 3.
    const size_t index = static_cast<size_t>(segmentLevel - 1);
    RuvanRoadSegmentController* segment =
        index < _ruvanRoadSegmentControllers.size() ? _ruvanRoadSegmentControllers[index].Get() : nullptr;
    // The start point moves onto the pressed segment before the positions are handed over, so that
    // the gains leave from there.
    if (auto* start = FirstStartPosition(_flyingResourcesPositionsData); start && segment)
        start->GetTransform().SetPosition(segment->GetGameObject().GetTransform().Position());
    SetFlyingResourcesPositionsData();
    // The level is registered only when the reply arrives. Until then a second press would pass
    // the claimed check and send the claim again, so the button is switched off at once.
    if (segment) segment->SetEnabled(false);
}

RoadLevelData RuvanRoadPanelController::GenerateLocalRoadData(const RuvanLevelEconomy& row, bool isClaimed) {
    RoadLevelData data;
    data.ProgressAmount = 0;
    data.IsUnlocked = false;
    try {
        data.BasicReward.RewardType =
            ProgressionRoadsManager::GetRewardDisplayType(RoadType::Ruvan, row.reward_type.value_or(""), "");
    } catch (const std::exception& e) {
        // A row the road cannot show: an empty cell rather than no road at all.
        Engine::Log::Error(std::string("Character road level ") + std::to_string(row.level) + ": " + e.what());
    }
    data.BasicReward.DidCollect = isClaimed;
    return data;
}

}  // namespace Ruvo::Account
