// The party checks and the matchmaking metadata of the client's ways into a match.
#include <gtest/gtest.h>

#include "contracts/account/AccountHooks.h"
#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/content/Resources.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/MatchingUtils.h"
#include "tests/match/core/ClientRoadFixture.h"

using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::Infrastructure::Utils::MatchingUtils;

namespace {

class MatchingUtilsTest : public Ruvo::Testing::ClientRoadFixture {
protected:
    void SetUp() override {
        AccountHooks::CurrentRuvanId = [] { return std::string("kappa"); };
        AccountHooks::GetRuvanCurrentSkinId = [this](const std::string& id) { return id == "kappa" ? mySkin : ""; };
        PartyHooks::OwnPublicId = [] { return std::string("me"); };
    }
    void JoinParty(std::vector<PartyMemberInfo> members, std::string leader = "me") {
        PartyHooks::IsInParty = [] { return true; };
        PartyHooks::GetPartyMemberDatas = [members] { return members; };
        LobbyMatchHooks::PartyLeaderId = [leader] { return leader; };
    }
    std::string mySkin = "kappa_gold";
};

}  // namespace

TEST_F(MatchingUtilsTest, PartySizesOutsideTheLimitsOpenThePopupThatSaysWhy) {
    MakePopup();
    struct Case {
        int size, min, max;
        bool fits;
        std::string title, text;
    };
    for (const Case& c : {Case{1, 1, 1, true, "", ""},
                          Case{3, 1, 1, false, "Solo Match", "You cannot play this match with party members"},
                          Case{5, 2, 4, false, "Invalid party size", "This match requires a party of 2 to 4 members"},
                          Case{1, 2, 4, false, "Invalid party size", "This match requires a party of 2 to 4 members"},
                          Case{4, 2, 4, true, "", ""}}) {
        SCOPED_TRACE(std::to_string(c.size) + " in " + std::to_string(c.min) + ".." + std::to_string(c.max));
        popup->CloseManually();
        EXPECT_EQ(MatchingUtils::PartySizeCheck(c.size, c.min, c.max), c.fits);
        EXPECT_EQ(PopupOpen(), !c.fits);
        if (!c.fits) {
            EXPECT_EQ(PopupTitle(), c.title);
            EXPECT_EQ(PopupText(), c.text);
        }
    }
}

TEST_F(MatchingUtilsTest, ThePartyCheckReadsTheLobbyMatchTypeOfTheGameData) {
    Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
    Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
    Ruvo::Data::MatchTypeContent::BuildLoaders(false);
    rt.Step();
    MakePopup();
    EXPECT_TRUE(MatchingUtils::PartySizeCheck());  // no party
    JoinParty({{"me", "Me"}, {"p2", "Two"}, {"p3", "Three"}});
    MatchContext::SetLobbySelectedMatchType("battle_royale");
    EXPECT_FALSE(MatchingUtils::PartySizeCheck());
    EXPECT_EQ(PopupTitle(), "Solo Match");
    MatchContext::SetLobbySelectedMatchType("practice");  // 1 to 3
    EXPECT_TRUE(MatchingUtils::PartySizeCheck());
    Engine::Resources::SetRoot("");
}

TEST_F(MatchingUtilsTest, TheQueueMetadataCarriesTheCharactersOfThePlayerAndItsParty) {
    EXPECT_EQ(MatchingUtils::GetMetadataForQueue(), (nlohmann::json{{"ruvan", "kappa"}, {"skin_id", "kappa_gold"}}));
    JoinParty({{"me", "Me"}, {"p2", "Two"}});
    PartyHooks::TryGetMemberRuvanId = [](const std::string& id) -> std::optional<std::string> {
        return id == "p2" ? std::optional<std::string>("lambda") : std::nullopt;
    };
    mySkin = "";  // no skin chosen: the character id stands in
    const nlohmann::json expected = {
        {"ruvan", "kappa"},
        {"skin_id", ""},
        {"party_members", {{"me", {{"ruvan", "kappa"}, {"skin_id", "kappa"}}}, {"p2", {{"ruvan", "lambda"}, {"skin_id", "lambda"}}}}}};
    EXPECT_EQ(MatchingUtils::GetMetadataForQueue(), expected);
    JoinParty({{"me", "Me"}, {"p3", "Three"}});
    try {
        MatchingUtils::GetMetadataForQueue();
        FAIL() << "no error for a member without a character";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Party member p3 has no Ruvan defined");
    }
}

TEST_F(MatchingUtilsTest, LeadershipAndTheContentWait) {
    EXPECT_FALSE(MatchingUtils::AmIPartyLeader());
    JoinParty({{"me", "Me"}, {"p2", "Two"}}, "p2");
    EXPECT_FALSE(MatchingUtils::AmIPartyLeader());
    JoinParty({{"me", "Me"}, {"p2", "Two"}}, "me");
    EXPECT_TRUE(MatchingUtils::AmIPartyLeader());

    ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [] { return false; };
    EXPECT_TRUE(MatchingUtils::IsWaitingForRuvanContentToJoinServerMatch());  // no tutorial matches left
    ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [] { return true; };
    EXPECT_FALSE(MatchingUtils::IsWaitingForRuvanContentToJoinServerMatch());
}
