// The character road: claimed levels and the unclaimed count, a claim reply as its bundle, and
// the road panel's segments.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/codec/JsonRecord.h"
#include "backend/utils/ListenerUtils.h"
#include "meta/account/ClaimResponse.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanRoadClaimedRewardsManager.h"
#include "meta/account/RuvanRoadPanelController.h"
#include "tests/meta/account/RewardFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RuvanRoadClaimedRewardsManager;
using nlohmann::json;
using Road = RuvanRoadClaimedRewardsManager;

// A real component, so that the segment can find it on its reward object through the interface. It
// records what it was last initialised with and leaves out the road type and the two unnamed
// flags.
class CellRecord : public Engine::Component, public Account::IProgressRoadReward {
public:
    void Initialize(Account::RoadType, int level, bool, bool isLocked, bool wasCollected,
                    const Account::RoadLevelReward& reward, bool) override {
        this->level = level;
        locked = isLocked;
        collected = wasCollected;
        type = reward.RewardType;
    }
    // Stays 0 until Initialize is called, which lets a test see that a cell was left alone.
    int level = 0;
    bool locked = false, collected = false;
    Account::RoadRewardType type = Account::RoadRewardType::None;
};

// Joins the arguments with spaces, coins before gems. With no power ruvan its place is empty and
// two spaces remain, as in "zuko 4 0 10  0".
class ClaimListener : public Road::IRuvanRoadClaim {
public:
    void OnRuvanRoadClaim(const std::string& road, int level, int coins, int gems, const std::string& powerRuvan,
                          int power) override {
        heard.push_back(road + " " + std::to_string(level) + " " + std::to_string(coins) + " " + std::to_string(gems) +
                        " " + powerRuvan + " " + std::to_string(power));
    }
    std::vector<std::string> heard;
};

// Uses the development backend's own level table, so expected reward types follow from that file.
// Claims and table are both static and are reset around each test.
class RuvanRoadTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        Road::ResetForTesting();
        // The path starts from a macro set by the build. If the file can't be opened, json::parse
        // throws on the empty input and the setup fails at once.
        std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/tables/ruvan_level_economy.json");
        Account::RuvanLevelEconomyStore::SetRuvanLevelsEconomy(
            Harlo::Quindle::Utils::JsonRecord::FromJson<std::vector<Account::RuvanLevelEconomy>>(
                json::parse(in), Harlo::Quindle::Utils::JsonMode::Socket));
    }
    void TearDown() override {
        Road::ResetForTesting();
        Account::RuvanLevelEconomyStore::ResetForTesting();
        RewardFixture::TearDown();
    }
    // Commits right away, because the counts and the panel read the account's current level.
    void SetLevel(const std::string& id, int level) {
        Manager()->SetRuvanResourcesDataManually(id, level, 0, true);
        Manager()->CommitTransactionsWithoutAnnouncements();
    }
};

// Rewards start at level 2, so a ruvan at level n has n - 1 of them. The number of registered
// claims is taken off and the result stops at 0: level 5 with two claims gives 4 - 2 = 2, level 2
// with three gives 0 and not -2.
TEST_F(RuvanRoadTest, UnclaimedCountsFollowTheRegisteredLevels) {
    struct Case {
        const char* name;
        int level;
        json claims;
        int unclaimed;
    };
    const std::vector<Case> cases = {
        {"level 1", 1, json::object(), 0},
        {"level 5, 2 and 3 claimed", 5, {{"zuko", {2, 3}}}, 2},
        {"a level listed twice counts twice", 5, {{"zuko", {2, 2}}}, 2},
        {"more claims than levels", 2, {{"zuko", {2, 3, 4}}}, 0},
        {"other characters' claims", 3, {{"kappa", {2, 3}}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's claims, which would otherwise still be there for zuko in the
        // last case.
        Road::ResetForTesting();
        SetLevel("zuko", c.level);
        Road::RegisterClaimData(c.claims);
        EXPECT_EQ(Road::GetUnclaimedRewardsForRuvan("zuko"), c.unclaimed);
    }
    // The claims left are those of the last case, which names kappa alone.
    EXPECT_TRUE(Road::DidClaimLevelInRaod("kappa", 3));
    EXPECT_FALSE(Road::DidClaimLevelInRaod("zuko", 3));
}

TEST_F(RuvanRoadTest, AClaimReplyIsABoxOnlyWithGemsAndCoins) {
    ClaimListener listener;
    Harlo::Quindle::Utils::ListenerUtils::Register(&listener);
    struct Case {
        json reply;
        Account::RuvoBoxSource source;
        Account::RuvoBoxSizeType size;
        std::string heard;
    };
    // The source is Road only if gems and coins are both above zero. The size is separate:
    // box_type 2 gives Mega even without a box source, gems with coins but no box_type give
    // Regular, and power alone gives None. Of two power entries, the listener hears just kappa's
    // 5.
    const std::vector<Case> cases = {
        {{{"gems", 10}, {"ruvo_coins", 0}, {"box_type", 2}}, Account::RuvoBoxSource::Unknown,
         Account::RuvoBoxSizeType::Mega, "zuko 4 0 10  0"},
        {{{"gems", 10}, {"ruvo_coins", 50}}, Account::RuvoBoxSource::Road, Account::RuvoBoxSizeType::Regular,
         "zuko 4 50 10  0"},
        {{{"power_by_ruvan", {{"kappa", 5}, {"zuko", 7}}}}, Account::RuvoBoxSource::Unknown,
         Account::RuvoBoxSizeType::None, "zuko 4 0 0 kappa 5"},
    };
    for (const Case& c : cases) {
        // Also clears level 4's claim, so the check after the reply can't pass because of an
        // earlier case.
        Road::ResetForTesting();
        listener.heard.clear();
        const auto reply = Harlo::Quindle::Utils::JsonRecord::FromJson<Account::ClaimResponse>(
            c.reply, Harlo::Quindle::Utils::JsonMode::Socket);
        // One call does three things: it returns the bundle, registers the level as claimed and
        // tells the listeners.
        const auto bundle = Road::OnClaimReply("zuko", 4, reply);
        EXPECT_EQ(bundle.BoxSource, c.source) << c.reply;
        EXPECT_EQ(bundle.BoxSizeType, c.size) << c.reply;
        EXPECT_TRUE(Road::DidClaimLevelInRaod("zuko", 4));
        EXPECT_EQ(listener.heard, std::vector<std::string>{c.heard});
    }
    // The listener is a local variable and must leave the registry before it goes out of scope.
    Harlo::Quindle::Utils::ListenerUtils::Unregister(&listener);
}

TEST_F(RuvanRoadTest, AClaimedLevelIsNotSentAgain) {
    // Marks the level locally, without a reply, so the refusal below rests on the claim record
    // alone.
    Road::RegisterLevelClaim("zuko", 3, false, std::nullopt);
    EXPECT_FALSE(Account::ProgressionRoadsManager::ClaimRuvanRoadReward(3, "zuko"));
    // The refusal is silent: no error pop-up is opened.
    EXPECT_EQ(OpenPopup(), "");
}

TEST_F(RuvanRoadTest, ThePanelShowsClaimableClaimedAndLockedLevels) {
    // At level 5 with 2 and 3 claimed, levels 4 and 5 can be claimed, 6 is the next one, and 7 to
    // 10 are further off.
    SetLevel("zuko", 5);
    Road::RegisterClaimData({{"zuko", {2, 3}}});
    auto* panelObject = Engine::GameObject::Create("Road");
    auto* panel = panelObject->AddComponent<Account::RuvanRoadPanelController>();
    struct Parts {
        Account::RuvanRoadSegmentController* segment;
        CellRecord* cell;
        Engine::GameObject* frame;
        Engine::GameObject* claimedMark;
        Engine::Animator* animator;
    };
    std::vector<Parts> parts;
    // Ten segments, where index i stands for level i + 1.
    for (int i = 0; i < 10; ++i) {
        auto* object = Engine::GameObject::Create("Segment", panelObject);
        auto* s = object->AddComponent<Account::RuvanRoadSegmentController>();
        auto child = [&](const char* name) { return Engine::GameObject::Create(name, object); };
        s->_barImage = Engine::Handle<Engine::UI::Image>(child("Bar")->AddComponent<Engine::UI::Image>());
        s->_badgeFill = Engine::Handle<Engine::UI::Image>(child("Badge")->AddComponent<Engine::UI::Image>());
        Engine::GameObject* frame = child("Frame");
        Engine::GameObject* mark = child("Claimed");
        s->_badgeFrameContainer = Engine::Handle<Engine::GameObject>(frame);
        // The marks are a list, since a segment can have several objects to show once claimed; one
        // is enough here.
        s->_claimbled = {Engine::Handle<Engine::GameObject>(mark)};
        Engine::GameObject* cellObject = child("Reward");
        s->_progressRoadReward = Engine::Handle<Engine::GameObject>(cellObject);
        s->_button = Engine::Handle<Engine::UI::Button>(child("Button")->AddComponent<Engine::UI::Button>());
        auto* animator = object->AddComponent<Engine::Animator>();
        s->_animator = Engine::Handle<Engine::Animator>(animator);
        panel->_ruvanRoadSegmentControllers.push_back(Engine::Handle<Account::RuvanRoadSegmentController>(s));
        // The cell is added after the segment got its handle to the object. That works because the
        // handle is to the object, and the cell is there before DisplayRoad runs.
        parts.push_back({s, cellObject->AddComponent<CellRecord>(), frame, mark, animator});
    }
    // Called once all segments are in the panel's list and fully wired.
    panel->DisplayRoad("zuko");
    EXPECT_EQ(panel->RuvanLevel(), 5);
    // Starts at 2, the first level with a reward.
    for (int level = 2; level <= 10; ++level) {
        SCOPED_TRACE(level);
        const Parts& p = parts[static_cast<size_t>(level - 1)];
        const bool claimed = level == 2 || level == 3;
        const bool claimable = (level == 4 || level == 5);
        // The segment component itself is switched on just for claimable levels, in step with the
        // animator's flag.
        EXPECT_EQ(p.segment->Enabled(), claimable);
        EXPECT_EQ(p.animator->GetBool("isRewardClaimble"), claimable);
        EXPECT_EQ(p.claimedMark->ActiveSelf(), claimed);
        // The frame marks the next level to reach, 5 + 1 = 6, and no other.
        EXPECT_EQ(p.frame->ActiveSelf(), level == 6);
        // The fill is all or nothing: reached levels are full, and level 6 shows no partial
        // progress.
        EXPECT_EQ(p.segment->Progress(), level <= 5 ? 1.0f : 0.0f);
        EXPECT_EQ(p.cell->level, level);
        // Locked depends on the level alone, so claimed levels count as unlocked as well.
        EXPECT_EQ(p.cell->locked, level > 5);
        EXPECT_EQ(p.cell->collected, claimed);
    }
    EXPECT_EQ(parts[1].cell->type, Account::RoadRewardType::Power);  // level 2's row: "power"
    EXPECT_EQ(parts[0].cell->level, 0);  // index 0 is not part of the road
}

}  // namespace
}  // namespace Ruvo::Testing
