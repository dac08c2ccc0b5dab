// The client saves the match's participants for the score screen once every participant of the
// match type has come (guards left out), and again a second later while the match runs.
#include <gtest/gtest.h>

#include <map>

#include "contracts/account/IRuvanSkinsManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "tests/match/core/ClientViewFixture.h"

namespace {

using namespace Ruvo;

class Skins : public Match::IRuvanSkinsManager {
public:
    std::map<int, std::string> byPlayerId;
    std::string GetMatchSkinIdByPlayerId(int playerId) const override {
        auto it = byPlayerId.find(playerId);
        return it == byPlayerId.end() ? std::string() : it->second;
    }
    std::string GetRuvanCurrentSkinId(const std::string&) const override { return {}; }
    std::string GetMatchRuvan(const std::string&) const override { return {}; }
    std::string GetMatchWeapon(const std::string&) const override { return {}; }
    std::string GetAvatarImage(const std::string&) const override { return {}; }
    std::string GetSound(const std::string&, SoundType) const override { return {}; }
    std::string GetAttackEffect(const std::string&, Alignment, bool) const override { return {}; }
};

class ScoreScreenParticipantsTest : public Testing::ClientViewFixture {
protected:
    // The installed pointer refers to a member of this fixture, so the destructor takes it out
    // again.
    ScoreScreenParticipantsTest() { Match::IRuvanSkinsManager::Install(&skins); }
    ~ScoreScreenParticipantsTest() override {
        Match::IRuvanSkinsManager::Install(nullptr);
        Match::MatchService::LastMatchParticipantDatas.reset();
    }
    Skins skins;
};

TEST_F(ScoreScreenParticipantsTest, SavedOnceAllParticipantsCameAndAgainASecondLater) {
    // Set before the view starts: 2 teams of 2 make the 4 participants the save waits for.
    Data::GameData::Instance()->FindMatchType("grab_time")->SetMaxTeamSizeAndCount(2, 2);  // 4 participants
    StartView("grab_time");
    Match::MatchService::LastMatchParticipantDatas.reset();
    // Players 2 and 4 are left out on purpose, so their rows must carry an empty skin.
    skins.byPlayerId = {{1, "blaze_gold"}, {3, "kappa_ice"}};
    Testing::ViewPlayer* me = AddPlayer(1, 0);
    players->SetLocalPlayer(me);
    me->name = "Me";
    Testing::ViewPlayer* two = AddPlayer(2, 1);
    two->name = "Two";
    two->ruvan = "zed";
    // The guard makes player 3 the fourth entity but just the third participant. If guards
    // counted, the list would already be saved at the check below.
    AddPlayer(50, 50, true)->name = "Guard";
    Testing::ViewPlayer* three = AddPlayer(3, 1);
    three->name = "Three";
    EXPECT_FALSE(Match::MatchService::LastMatchParticipantDatas.has_value()) << "three of four came";

    // The last one's name arrives after its entity.
    Testing::ViewPlayer* four = AddPlayer(4, 0);
    four->name = "Four";
    ASSERT_TRUE(Match::MatchService::LastMatchParticipantDatas.has_value());
    struct Row {
        bool Local;
        const char* Name;
        const char* Ruvan;
        int Team;
        const char* Skin;
    };
    // Rows follow the order of arrival, without the guard. Names given to the earlier players
    // after they were added are in, as they were set before the save.
    const std::vector<Row> expected = {{true, "Me", "kappa", 0, "blaze_gold"},
                                       {false, "Two", "zed", 1, ""},
                                       {false, "Three", "kappa", 1, "kappa_ice"},
                                       {false, "Player", "kappa", 0, ""}};
    const auto& saved = *Match::MatchService::LastMatchParticipantDatas;
    ASSERT_EQ(saved.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved[i].WasLocalPlayer, expected[i].Local);
        EXPECT_EQ(saved[i].PlayerName, expected[i].Name);
        EXPECT_EQ(saved[i].RuvanId, expected[i].Ruvan);
        EXPECT_EQ(saved[i].TeamId, expected[i].Team);
        EXPECT_EQ(saved[i].SkinId, expected[i].Skin);
    }

    // Saved again a second later: the late name is in.
    for (int i = 0; i < 9; ++i) Frame(0.1);
    // Read through the static again, since the second save may replace what the reference above
    // points to. After 9 frames of 0.1 s, 0.9 s have passed and the first save still stands.
    EXPECT_EQ((*Match::MatchService::LastMatchParticipantDatas)[3].PlayerName, "Player");
    // Brings the total to 1.2 s, with frames to spare in case rounding ends the wait of one second
    // a frame late.
    for (int i = 0; i < 3; ++i) Frame(0.1);
    EXPECT_EQ((*Match::MatchService::LastMatchParticipantDatas)[3].PlayerName, "Four");
}

}  // namespace
