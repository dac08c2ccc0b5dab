/*
 * Builds the Xp and Stars roads as vectors indexed by level, keeps them in static state and
 * answers queries and claims on them. ConvertAccountData merges the basic and gold tables, and the
 * new levels start locked, so a status update has to follow before a claim can succeed. The
 * updates compare the account's live progress with the amount remembered from the last one and do
 * nothing when the two match. Queries treat a road that is not built as empty. Claims set the
 * collected flag first and then hand over to the installed flow, while ClaimRewardFailed takes the
 * flag back.
 */
#include "meta/account/ProgressionRoadsManager.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/IRoadActionsListener.h"

namespace Ruvo::Account {

namespace {

using Harlo::Quindle::Utils::ListenerUtils;
using SizeTable = std::map<std::string, RoadRewardType>;
using ConversionTable = std::map<std::string, SizeTable>;

// The lambda runs once during static initialisation, and the bool exists only to give it something
// to initialise. The registered handler lets a runtime reset clear this static state too.
[[maybe_unused]] const bool g_resetRegisteredProgressionRoadsManager = [] {
    Engine::Runtime::AddResetHandler("ProgressionRoadsManager", [] { ProgressionRoadsManager::ResetForTesting(); });
    return true;
}();

// "" as a size stands for any size.
const ConversionTable& RegularTable() {
    static const ConversionTable table = {
        {"none", {{"", RoadRewardType::None}}},
        {"ruvo_coins",
         {{"small", RoadRewardType::RuvoCoinsSmall},
          {"medium", RoadRewardType::RuvoCoinsMedium},
          {"large", RoadRewardType::RuvoCoinsLarge},
          {"extra_large", RoadRewardType::RuvoCoinsExtraLarge}}},
        {"gems",
         {{"default", RoadRewardType::GemsSmall},
          {"small", RoadRewardType::GemsSmall},
          {"medium", RoadRewardType::GemsMedium},
          {"large", RoadRewardType::GemsLarge},
          {"extra_large", RoadRewardType::GemsExtraLarge}}},
        {"power", {{"", RoadRewardType::Power}}},
        {"match_type", {{"", RoadRewardType::MatchType}}},
        {"ruvan", {{"", RoadRewardType::Ruvan}}},
        {"skin", {{"", RoadRewardType::Skin}}},
        {"box", {{"", RoadRewardType::RuvoBox}}},
    };
    return table;
}

// Here the coin sizes are part of the type name, so each type has the lone "" size and accepts
// whatever size it is given. "gems" with "extra_large" is GemsSmall here but GemsExtraLarge in the
// regular table.
const ConversionTable& CharacterRoadTable() {
    static const ConversionTable table = {
        {"ruvo_coins_s", {{"", RoadRewardType::RuvoCoinsSmall}}},
        {"ruvo_coins_m", {{"", RoadRewardType::RuvoCoinsSmall}}},
        {"ruvo_coins_l", {{"", RoadRewardType::RuvoCoinsSmall}}},
        {"ruvo_coins_xl", {{"", RoadRewardType::RuvoCoinsSmall}}},
        {"gems", {{"", RoadRewardType::GemsSmall}}},
        {"power", {{"", RoadRewardType::Power}}},
        {"match_type", {{"", RoadRewardType::MatchType}}},
        {"ruvan", {{"", RoadRewardType::Ruvan}}},
        {"skin", {{"", RoadRewardType::Skin}}},
        {"box", {{"", RoadRewardType::RuvoBox}}},
    };
    return table;
}

// GetRoadByType returns a reference, so the empty road needs static lifetime; a local vector would
// leave the caller with a dangling reference.
const std::vector<RoadLevelData>& NoRoad() {
    static const std::vector<RoadLevelData> none;
    return none;
}

// One road from its basic and gold tables (rows with a `level`, `item_type`, `item_size`,
// `display_id` and a requirement).
template <class Row, class Requirement>
std::vector<RoadLevelData> BuildRoad(RoadType type, const std::vector<Row>& basic, const std::vector<Row>& gold,
                                     Requirement requirement, std::vector<std::string>& ruvansFromRoads) {
    // Rows are gathered by level first because the tables may come in any order and the highest
    // level is not known until both are read.
    std::map<int, RoadLevelData> byLevel;
    int maxLevel = 0;
    for (const Row& row : basic) {
        RoadLevelData entry;
        entry.ProgressAmount = requirement(row);
        entry.BasicReward = {ProgressionRoadsManager::GetRewardDisplayType(type, row.item_type, row.item_size),
                             row.display_id, ProgressionRoadsManager::CheckDidCollectRoadItem(row.level, type, false)};
        // A later basic row for the same level replaces the earlier one completely.
        byLevel[row.level] = entry;
        maxLevel = std::max(maxLevel, row.level);
    }
    for (const Row& row : gold) {
        // Starting from the basic entry keeps its reward when the gold half is added. A level
        // found only in the gold table starts from an empty entry, so its basic reward stays None.
        RoadLevelData entry = byLevel.count(row.level) ? byLevel[row.level] : RoadLevelData{};
        entry.ProgressAmount = requirement(row);  // the gold row wins where the two disagree
        entry.GoldPassReward = {ProgressionRoadsManager::GetRewardDisplayType(type, row.item_type, row.item_size),
                                row.display_id, ProgressionRoadsManager::CheckDidCollectRoadItem(row.level, type, true)};
        byLevel[row.level] = entry;
        maxLevel = std::max(maxLevel, row.level);
    }
    // The extra slot is level 0, which keeps index and level equal. With a highest level of 30 the
    // vector has 31 entries; with no rows at all it has one, so a built road is never empty.
    std::vector<RoadLevelData> road(static_cast<size_t>(maxLevel) + 1);
    for (int level = 1; level <= maxLevel; ++level) {
        // A level missing from both tables keeps a default entry, with no rewards and a required
        // progress of 0. Rows numbered 0 or lower are not copied, since the loop starts at 1.
        auto found = byLevel.find(level);
        if (found != byLevel.end()) road[static_cast<size_t>(level)] = found->second;
    }
    // Ids are appended, not assigned, because the Xp and Stars builds share one list. Duplicates
    // do no harm, as IsRuvanInAnyRoad only tests for presence.
    for (int level = 1; level <= maxLevel; ++level) {
        const RoadLevelData& entry = road[static_cast<size_t>(level)];
        for (const RoadLevelReward* half : {&entry.BasicReward, &entry.GoldPassReward})
            if (half->RewardType == RoadRewardType::Ruvan) ruvansFromRoads.push_back(half->DisplayData);
    }
    return road;
}

}  // namespace

std::string RoadTypeName(RoadType type) {
    switch (type) {
        case RoadType::Xp: return "Xp";
        case RoadType::Stars: return "Stars";
        case RoadType::Ruvan: return "Ruvan";
    }
    // A value outside the enum, such as one cast from an integer, comes out as its number, so an
    // error message built from it stays readable.
    return std::to_string(static_cast<int>(type));
}

// ---- building ----

void ProgressionRoadsManager::ConvertAccountData(bool hasGoldPass) {
    _hasGoldPass = hasGoldPass;
    std::vector<RoadLevelData> xpRoad, starsRoad;
    // The two vectors only satisfy the signature. GenerateLocalRoadData stores its own copies in
    // the static roads, and these are dropped on return.
    GenerateLocalRoadData(xpRoad, starsRoad);
}

void ProgressionRoadsManager::GenerateLocalRoadData(std::vector<RoadLevelData>& xpRoad,
                                                    std::vector<RoadLevelData>& starsRoad) {
    xpRoad = BuildRoad(RoadType::Xp, GQLModelsHelper::XpRoadRegularItems, GQLModelsHelper::XpRoadGoldItems,
                       [](const XpRoadItemV2& row) { return row.xp_required; }, _unlockedFromRoadRuvans);
    _xpRoadData = xpRoad;
    starsRoad = BuildRoad(RoadType::Stars, GQLModelsHelper::StarsRoadRegularItems, GQLModelsHelper::StarsRoadGoldItems,
                          [](const StarRoadItemV2& row) { return row.stars_required; }, _unlockedFromRoadRuvans);
    _starsRoadData = starsRoad;
}

// Takes the road by value so that callers can move theirs in and assign the result back. The flag
// is recomputed in both directions, so a fall in progress locks levels again. The limit is
// inclusive: a level that needs 100 is unlocked at exactly 100.
std::vector<RoadLevelData> ProgressionRoadsManager::UpdateUnlockedStatus(std::vector<RoadLevelData> road, int progress) {
    for (RoadLevelData& entry : road) entry.IsUnlocked = progress >= entry.ProgressAmount;
    return road;
}

void ProgressionRoadsManager::UpdateRoadsStatus() {
    UpdateXpRoadStatus();
    UpdateStarsRoadStatus();
}

void ProgressionRoadsManager::UpdateXpRoadStatus() {
    const int xp = AccountProgress(RoadType::Xp);
    if (xp == _lastUpdateXp) return;
    const int previous = _lastUpdateXp;
    // Stored before the listeners run, so a listener that calls this update again with the same Xp
    // returns early instead of announcing the level twice.
    _lastUpdateXp = xp;
    if (_xpRoadData) _xpRoadData = UpdateUnlockedStatus(std::move(*_xpRoadData), xp);
    if (previous == 0) return;  // the first update after a build, or an account that had no Xp
    // Both levels are worked out from the required amounts, not from the unlocked flags. On a road
    // needing 0, 100 and 250, going from 90 to 260 Xp moves from level 0 to level 2 and makes one
    // announcement, with level 2.
    const int level = GetLevelInRoadByProgress(RoadType::Xp, xp);
    if (level > GetLevelInRoadByProgress(RoadType::Xp, previous))
        ListenerUtils::ExecuteListener<IXpRoadLevelUpListener>(
            [&](IXpRoadLevelUpListener& listener) { listener.OnXpRoadLevelUp(level, xp); });
}

void ProgressionRoadsManager::UpdateStarsRoadStatus() {
    const int stars = AccountProgress(RoadType::Stars);
    if (stars == _lastUpdateStars) return;
    _lastUpdateStars = stars;
    // The level is remembered with the stars because ApplySkipStarRoadLevel starts from it rather
    // than asking the account again.
    _lastUpdateStarsLevel = GetCurrentLevelInRoad(RoadType::Stars);
    if (_starsRoadData) _starsRoadData = UpdateUnlockedStatus(std::move(*_starsRoadData), stars);
}

// Zeroing the remembered amounts matters as much as dropping the roads. If 120 Xp stayed
// remembered, the first update after a rebuild would read 120 again, return early and leave the
// new levels locked. The gold pass, the skip price and the list of character ids are kept.
void ProgressionRoadsManager::ResetData() {
    _xpRoadData.reset();
    _starsRoadData.reset();
    _lastUpdateXp = 0;
    _lastUpdateStars = 0;
    _lastUpdateStarsLevel = 0;
}

// ---- queries ----

std::vector<RoadLevelData>& ProgressionRoadsManager::Road(RoadType type) {
    // Any type other than Xp selects the Stars road, so callers that can receive RoadType::Ruvan
    // have to turn it away themselves.
    auto& road = type == RoadType::Xp ? _xpRoadData : _starsRoadData;
    // Creating an empty road lets the callers' range checks refuse a claim made before the build,
    // where dereferencing the empty optional would be undefined behaviour.
    if (!road) road.emplace();
    return *road;
}

const std::vector<RoadLevelData>& ProgressionRoadsManager::GetRoadByType(RoadType type) {
    const auto& road = type == RoadType::Xp ? _xpRoadData : _starsRoadData;
    return road ? *road : NoRoad();
}

// This is the progress seen by the last status update, not the live value from AccountProgress.
// The two differ between a change in the account and the next update.
int ProgressionRoadsManager::GetRoadProgressByType(RoadType type) {
    return type == RoadType::Xp ? _lastUpdateXp : _lastUpdateStars;
}

// Climbs until the first level whose amount is not reached, so it relies on the amounts not
// falling from level to level. With 0, 100 and 250, a progress of 120 gives level 1. An empty road
// or a negative progress gives -1.
int ProgressionRoadsManager::GetLevelInRoadByProgress(RoadType type, int progress) {
    const auto& road = GetRoadByType(type);
    if (road.empty()) return -1;
    int level = -1;
    for (size_t i = 0; i < road.size() && progress >= road[i].ProgressAmount; ++i) level = static_cast<int>(i);
    return level;
}

int ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType type) {
    return GetLevelInRoadByProgress(type, AccountProgress(type == RoadType::Xp ? RoadType::Xp : RoadType::Stars));
}

// The level comes from the account's live progress while the amounts use the given one, so the two
// should match. With levels at 0, 100 and 250 and a progress of 120, the result is Level 1, Xp 20,
// AbsoluteBaseXp 100 and XpMax 150. On the last level there is no next step to measure, and XpMax
// falls back to the base, here 250.
RoadLevelXpData ProgressionRoadsManager::GetPlayerLevelStatus(RoadType type, int progress) {
    const auto& road = GetRoadByType(type);
    RoadLevelXpData status;
    status.Level = GetCurrentLevelInRoad(type);
    const auto has = [&](int level) { return level >= 0 && static_cast<size_t>(level) < road.size(); };
    const int base = has(status.Level) ? road[static_cast<size_t>(status.Level)].ProgressAmount : 0;
    status.Xp = progress - base;
    status.AbsoluteBaseXp = base;
    status.XpMax = has(status.Level + 1) ? road[static_cast<size_t>(status.Level + 1)].ProgressAmount - base : base;
    return status;
}

bool ProgressionRoadsManager::TryGetLevelData(RoadType type, int level, RoadLevelData& data) {
    const auto& road = GetRoadByType(type);
    if (level < 0 || static_cast<size_t>(level) >= road.size()) {
        // The output is cleared on failure so that a caller reusing the same variable does not
        // keep the previous level's data.
        data = RoadLevelData{};
        return false;
    }
    data = road[static_cast<size_t>(level)];
    return true;
}

// Gives -1 for a road that is not built and 0 for one built from empty tables.
int ProgressionRoadsManager::GetRoadLastLevel(RoadType type) { return static_cast<int>(GetRoadByType(type).size()) - 1; }

bool ProgressionRoadsManager::IsLastLevelInRoad(RoadType type, int level) {
    return static_cast<int>(GetRoadByType(type).size()) == level + 1;
}

int ProgressionRoadsManager::GetRoadRewardsAvailableToCollectCount(RoadType type) {
    const auto& road = GetRoadByType(type);
    // A road this short holds at most level 0, which carries no reward.
    if (road.size() < 2) return 0;
    int count = 0;
    // Counting stops at the first locked level. If levels 1 to 3 are unlocked, with level 1 fully
    // collected, level 2 lacking only its gold half and level 3 untouched, the count is 3 with the
    // gold pass and 1 without it, provided both gold halves hold a reward.
    for (size_t level = 1; level < road.size() && road[level].IsUnlocked; ++level) {
        if (!road[level].BasicReward.DidCollect) ++count;
        const RoadLevelReward& gold = road[level].GoldPassReward;
        if (_hasGoldPass && gold.RewardType != RoadRewardType::None && !gold.DidCollect) ++count;
    }
    return count;
}

int ProgressionRoadsManager::GetFirstRoadRewardsAvailableToCollectLevel(RoadType type) {
    const auto& road = GetRoadByType(type);
    const int current = GetCurrentLevelInRoad(type);
    // Only levels below the current one are searched, because the current level is the fallback
    // result anyway. Getting the current level back therefore does not prove that something can be
    // collected there.
    for (int level = 1; level < current && static_cast<size_t>(level) < road.size(); ++level) {
        const RoadLevelData& entry = road[static_cast<size_t>(level)];
        if (!entry.IsUnlocked) break;
        if (!entry.BasicReward.DidCollect) return level;
        if (_hasGoldPass && entry.GoldPassReward.RewardType != RoadRewardType::None && !entry.GoldPassReward.DidCollect)
            return level;
    }
    return current;
}

std::vector<ProgressRoadCellInitData> ProgressionRoadsManager::GetRoadCellsInitData(RoadType type) {
    const auto& road = GetRoadByType(type);
    // The bar uses the remembered progress, but the current level is computed live. Run the status
    // update first, or the bars and the level marks can disagree.
    const int progress = GetRoadProgressByType(type);
    const int current = GetCurrentLevelInRoad(type);
    std::vector<ProgressRoadCellInitData> cells;
    for (size_t i = 0; i < road.size(); ++i) {
        ProgressRoadCellInitData cell;
        cell.Type = type;
        cell.Level = static_cast<int>(i);
        cell.IsLastLevel = i + 1 == road.size();
        // The last cell has no next level to fill towards, so its progress and maximum both stay
        // 0; code that divides by the maximum must allow for that.
        if (!cell.IsLastLevel) {
            const int a = road[i].ProgressAmount;
            const int b = road[i + 1].ProgressAmount;
            if (progress >= b) {
                cell.RelativeProgress = 1;
                cell.RelativeProgressMax = 1;
            } else if (progress < a) {
                cell.RelativeProgress = 0;
                cell.RelativeProgressMax = 1;
            } else {
                // Between levels at 100 and 250, a progress of 120 shows 20 of 150. This branch
                // needs a <= progress < b, so the maximum here is always above zero.
                cell.RelativeProgress = progress - a;
                cell.RelativeProgressMax = b - a;
            }
        }
        cell.IsGoldPass = _hasGoldPass;
        cell.WasBasicCollected = road[i].BasicReward.DidCollect;
        cell.WasGoldPassCollected = road[i].GoldPassReward.DidCollect;
        cell.BasicReward = road[i].BasicReward;
        cell.GoldPassReward = road[i].GoldPassReward;
        cell.ShowProgressText = cell.Level == current;
        cell.IsInPlayerLevel = cell.Level <= current;
        cells.push_back(cell);
    }
    return cells;
}

bool ProgressionRoadsManager::CheckDidCollectRoadItem(int level, RoadType type, bool isGoldPass) {
    std::string key;
    switch (type) {
        case RoadType::Xp: key = isGoldPass ? "xp:gold" : "xp:regular"; break;
        case RoadType::Stars: key = isGoldPass ? "stars:gold" : "stars:regular"; break;
        default: throw std::invalid_argument("Unhandled road type: " + RoadTypeName(type));
    }
    // The first row of the matching kind decides, and later rows of that kind are not read. An
    // account without such a row has claimed nothing on that half.
    for (const AccountRoadClaimDataV2& row : GQLModelsHelper::AccountRoadClaimedData) {
        if (row.type != key) continue;
        return std::find(row.claimed_levels.begin(), row.claimed_levels.end(), level) != row.claimed_levels.end();
    }
    return false;
}

RoadRewardType ProgressionRoadsManager::GetRewardDisplayType(RoadType roadType, const std::string& rewardType,
                                                             const std::string& size) {
    const ConversionTable& table = roadType == RoadType::Ruvan ? CharacterRoadTable() : RegularTable();
    auto sizes = table.find(rewardType);
    if (sizes == table.end()) throw std::invalid_argument("Unknown reward type " + rewardType);
    auto found = sizes->second.find(size);
    // An unlisted size falls back to the "" entry if the type has one. "power" with "small" gives
    // Power, while "ruvo_coins" with an unlisted size throws because its sizes have no "" entry.
    if (found == sizes->second.end()) found = sizes->second.find("");
    if (found == sizes->second.end())
        throw std::out_of_range("The given key '" + size + "' was not present in the sizes of reward type " + rewardType);
    return found->second;
}

bool ProgressionRoadsManager::IsRuvanInAnyRoad(const std::string& ruvanId) {
    return std::find(_unlockedFromRoadRuvans.begin(), _unlockedFromRoadRuvans.end(), ruvanId) !=
           _unlockedFromRoadRuvans.end();
}

bool ProgressionRoadsManager::IsRuvoCoinReward(RoadRewardType type) {
    return type == RoadRewardType::RuvoCoinsSmall || type == RoadRewardType::RuvoCoinsMedium ||
           type == RoadRewardType::RuvoCoinsLarge || type == RoadRewardType::RuvoCoinsExtraLarge;
}

// The gem values are not contiguous in the enum (8, then 12 to 14), so a range test would also
// take in MatchType, RealPrize and Skin.
bool ProgressionRoadsManager::IsGemsReward(RoadRewardType type) {
    return type == RoadRewardType::GemsSmall || type == RoadRewardType::GemsMedium ||
           type == RoadRewardType::GemsLarge || type == RoadRewardType::GemsExtraLarge;
}

// ---- claims ----

bool ProgressionRoadsManager::ClaimXpOrStarRoadReward(RoadType type, int level, bool isGoldPass, RoadRewardType,
                                                      std::function<void()> onComplete) {
    auto& road = Road(type);
    if (level < 0 || static_cast<size_t>(level) >= road.size()) return false;
    RoadLevelData& entry = road[static_cast<size_t>(level)];
    RoadLevelReward& half = isGoldPass ? entry.GoldPassReward : entry.BasicReward;
    if (!entry.IsUnlocked || half.DidCollect || (isGoldPass && !_hasGoldPass)) return false;
    // Marked at once, so that a second press is refused while the backend answers.
    half.DidCollect = true;
    // The references entry and half point into the road's vector, so do not use them after this
    // call: a rebuild or ResetData during the flow would leave them dangling.
    OpenRoadRewardFlow(type, level, isGoldPass, std::move(onComplete)).Then([] { ShowOrRefreshRoadsScreen(); });
    return true;
}

void ProgressionRoadsManager::ClaimRewardSuccess(RoadType type, int level, bool isGoldPassReward) {
    auto& road = Road(type);
    if (level < 0 || static_cast<size_t>(level) >= road.size()) return;
    RoadLevelData& entry = road[static_cast<size_t>(level)];
    (isGoldPassReward ? entry.GoldPassReward : entry.BasicReward).DidCollect = true;
}

void ProgressionRoadsManager::ClaimRewardFailed(RoadType type, int level, bool isGoldPassReward) {
    // Road would return the Stars road for this type, and the failure would then clear a flag on
    // an unrelated Stars level.
    if (type == RoadType::Ruvan) return;
    auto& road = Road(type);
    if (level < 0 || static_cast<size_t>(level) >= road.size()) return;
    RoadLevelData& entry = road[static_cast<size_t>(level)];
    (isGoldPassReward ? entry.GoldPassReward : entry.BasicReward).DidCollect = false;
}

// Replaces the whole half, its DidCollect flag included, so the caller has to pass the collected
// state it wants to keep.
void ProgressionRoadsManager::UpdateRoadLevelReward(RoadType type, int level, bool isGoldPass,
                                                    const RoadLevelReward& reward) {
    if (type == RoadType::Ruvan) return;
    auto& road = Road(type);
    if (level < 0 || static_cast<size_t>(level) >= road.size()) return;
    RoadLevelData& entry = road[static_cast<size_t>(level)];
    (isGoldPass ? entry.GoldPassReward : entry.BasicReward) = reward;
}

bool ProgressionRoadsManager::ApplySkipStarRoadLevel() {
    const auto& road = GetRoadByType(RoadType::Stars);
    const int level = _lastUpdateStarsLevel;
    if (level < 0 || static_cast<size_t>(level) + 1 >= road.size()) {
        Engine::Log::Error("ProgressionRoadsManager: cannot skip Stars level " + std::to_string(level) +
                           ": it is the last level of the road");
        return false;
    }
    // The whole step between the two levels is added, whatever progress was already made towards
    // the next. From a level at 100 to one at 250 the delta is 150.
    const int delta =
        road[static_cast<size_t>(level) + 1].ProgressAmount - road[static_cast<size_t>(level)].ProgressAmount;
    // The hook is tested first because calling an empty std::function throws. Payment and stars go
    // through one call, so a refusal leaves the road untouched here.
    if (!PayAndCommitStarsSkip || !PayAndCommitStarsSkip(delta, _skipStarLevelGemsCost)) {
        Engine::Log::Error("ProgressionRoadsManager: cannot skip Stars level " + std::to_string(level) +
                           ": the account cannot pay for it");
        return false;
    }
    UpdateStarsRoadStatus();
    const int newLevel = _lastUpdateStarsLevel + 1;
    // Copied before the listeners run, so they all get the same price even if one of them sets a
    // new one.
    const int paid = _skipStarLevelGemsCost;
    ListenerUtils::ExecuteListener<IRoadActionsListener>(
        [&](IRoadActionsListener& listener) { listener.OnStarsRoadLevelSkipped(newLevel, paid); });
    return true;
}

// The installed hooks, such as AccountProgress and OpenRoadRewardFlow, are not restored here; a
// test that replaces them has to put them back.
void ProgressionRoadsManager::ResetForTesting() {
    ResetData();
    _hasGoldPass = false;
    _skipStarLevelGemsCost = 0;
    _unlockedFromRoadRuvans.clear();
    RuvanRoadRewardClaimed.Clear();
}

}  // namespace Ruvo::Account
