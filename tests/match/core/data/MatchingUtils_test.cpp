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
#include "match/core/data/ConnectToRemoteServerFlow.h"
#include "match/core/data/MatchingUtils.h"
#include "shell/reset/AppResetManager.h"
#include "tests/match/core/ClientRoadFixture.h"

using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::Infrastructure::Utils::MatchingUtils;

namespace {

// The tests here steer the matchmaking helpers through replaceable static hooks that stand for
// account, party and lobby. The first group needs no backend: SetUp answers as the player "me"
// with the character kappa, JoinParty swaps in a party, and a test then compares popups, booleans
// or JSON. The second group queues over a real socket to the dev backend and follows a match start
// into the connect flow. Hooks, the match context and the reset request are process-wide state, so
// what a test leaves in them can reach the next one.
class MatchingUtilsTest : public Ruvo::Testing::ClientRoadFixture {
protected:
    void SetUp() override {
        AccountHooks::CurrentRuvanId = [] { return std::string("kappa"); };
        // The skin is read from the fixture at call time, so a test can change mySkin after SetUp
        // and the next call sees it. An id other than kappa gets an empty skin.
        AccountHooks::GetRuvanCurrentSkinId = [this](const std::string& id) { return id == "kappa" ? mySkin : ""; };
        PartyHooks::OwnPublicId = [] { return std::string("me"); };
    }
    // Replaces the four party hooks together, so a second call swaps the whole party. The lambdas
    // hold their own copies of the arguments, and the size is taken from the list; a test that
    // wants the two to disagree must override PartySize after this call.
    void JoinParty(std::vector<PartyMemberInfo> members, std::string leader = "me") {
        PartyHooks::IsInParty = [] { return true; };
        PartyHooks::GetPartyMemberDatas = [members] { return members; };
        PartyHooks::PartySize = [size = static_cast<int>(members.size())] { return size; };
        LobbyMatchHooks::PartyLeaderId = [leader] { return leader; };
    }
    std::string mySkin = "kappa_gold";
};

}  // namespace

TEST_F(MatchingUtilsTest, PartySizesOutsideTheLimitsOpenThePopupThatSaysWhy) {
    MakePopup();
    // Both limits are inclusive: 4 members fit 2..4, while 1 and 5 do not. A range of 1..1 has its
    // own title and text, as it is the party itself that is unwanted there.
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
        // Closes what the previous row opened. Without it the last row, which fits, would still
        // find the popup of the row before it.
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
    // Three members meet a solo match type; the title checked below shows that the refusal took
    // the same branch as the 1..1 row of the test above.
    MatchContext::SetLobbySelectedMatchType("battle_royale");
    EXPECT_FALSE(MatchingUtils::PartySizeCheck());
    EXPECT_EQ(PopupTitle(), "Solo Match");
    MatchContext::SetLobbySelectedMatchType("practice");  // 1 to 3
    EXPECT_TRUE(MatchingUtils::PartySizeCheck());
    // The backend party's size counts, not how many members the party data store knows.
    JoinParty({{"p2", "Two"}});
    // Must follow JoinParty, which has just set the size to 1 from its list. One member would fit
    // 1 to 2 and three do not, so the refusal can only come from this hook.
    PartyHooks::PartySize = [] { return 3; };
    MatchContext::SetLobbySelectedMatchType("territory_control");  // 1 to 2
    EXPECT_FALSE(MatchingUtils::PartySizeCheck());
    // The content root is static and outlives the test, so it is set back here. The checks above
    // are EXPECTs, which do not return early, so a failed one still reaches this line.
    Engine::Resources::SetRoot("");
}

TEST_F(MatchingUtilsTest, TheQueueMetadataCarriesTheCharactersOfThePlayerAndItsParty) {
    // The whole object is compared, so outside a party a party_members key would fail the test
    // even if it were empty.
    EXPECT_EQ(MatchingUtils::GetMetadataForQueue(), (nlohmann::json{{"ruvan", "kappa"}, {"skin_id", "kappa_gold"}}));
    JoinParty({{"me", "Me"}, {"p2", "Two"}});
    // Knows p2 alone. The player's own entry therefore has to come from the account hook, and p3
    // further down gets no value, which is what raises the error.
    PartyHooks::TryGetMemberRuvanId = [](const std::string& id) -> std::optional<std::string> {
        return id == "p2" ? std::optional<std::string>("lambda") : std::nullopt;
    };
    // The fallback applies to the party entries only: "me" gets kappa and p2 gets lambda as
    // skin_id, while the top-level skin_id stays empty.
    mySkin = "";  // no skin chosen: the character id stands in
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, so
    // party_members is keyed by public id and is not an array.
    const nlohmann::json expected = {
        {"ruvan", "kappa"},
        {"skin_id", ""},
        {"party_members", {{"me", {{"ruvan", "kappa"}, {"skin_id", "kappa"}}}, {"p2", {{"ruvan", "lambda"}, {"skin_id", "lambda"}}}}}};
    EXPECT_EQ(MatchingUtils::GetMetadataForQueue(), expected);
    JoinParty({{"me", "Me"}, {"p3", "Three"}});
    // Written out instead of EXPECT_THROW because the message is checked too: it has to name the
    // member at fault. FAIL is reached only when nothing was thrown.
    try {
        MatchingUtils::GetMetadataForQueue();
        FAIL() << "no error for a member without a character";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Party member p3 has no Ruvan defined");
    }
}

TEST_F(MatchingUtilsTest, LeadershipAndTheContentWait) {
    EXPECT_FALSE(MatchingUtils::AmIPartyLeader());
    // Being in a party is not enough: the leader's id has to equal the player's own public id, so
    // only the second party below makes "me" the leader.
    JoinParty({{"me", "Me"}, {"p2", "Two"}}, "p2");
    EXPECT_FALSE(MatchingUtils::AmIPartyLeader());
    JoinParty({{"me", "Me"}, {"p2", "Two"}}, "me");
    EXPECT_TRUE(MatchingUtils::AmIPartyLeader());

    // The hook is asked on every call, so flipping it changes the answer without a frame in
    // between.
    ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [] { return false; };
    EXPECT_TRUE(MatchingUtils::IsWaitingForRuvanContentToJoinServerMatch());  // no tutorial matches left
    ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [] { return true; };
    EXPECT_FALSE(MatchingUtils::IsWaitingForRuvanContentToJoinServerMatch());
}

// ---- against the dev backend's lobby ----

#include "tests/backend/lobby/LobbyFixture.h"

namespace {

// Connects and signs in before each test, then fixes the character, skin and selected match type
// that the queue request is built from. The two account hooks are kept and put back in TearDown,
// since they are shared by the whole process.
class PlayNowLobbyTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        ConnectAndAuthenticate();
        savedRuvan = AccountHooks::CurrentRuvanId;
        savedSkin = AccountHooks::GetRuvanCurrentSkinId;
        AccountHooks::CurrentRuvanId = [] { return std::string("kappa"); };
        AccountHooks::GetRuvanCurrentSkinId = [](const std::string&) { return std::string("kappa_gold"); };
        MatchContext::SetLobbySelectedMatchType("battle_royale");
    }
    void TearDown() override {
        AccountHooks::CurrentRuvanId = savedRuvan;
        AccountHooks::GetRuvanCurrentSkinId = savedSkin;
        MatchContext::ResetForTesting();
    }
    decltype(AccountHooks::CurrentRuvanId) savedRuvan;
    decltype(AccountHooks::GetRuvanCurrentSkinId) savedSkin;
};

}  // namespace

TEST_F(PlayNowLobbyTest, PlayNowQueuesWithTheCharacterAndSkinAndTheMatchStartReachesTheConnectFlow) {
    auto result = MatchingUtils::PlayNowFromLobby();
    // The reply crosses a real socket, so the promise is polled; the ASSERT keeps Value from being
    // read while it is still pending.
    ASSERT_TRUE(Until([&] { return !result.IsPending(); }));
    EXPECT_EQ(result.Value(), MatchingUtils::PlayNowResponseType::Success);
    const auto sent = ReceivedPayloads("matchmake");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["match_type"], "battle_royale");
    EXPECT_EQ(sent[0]["data"], (nlohmann::json{{"ruvan", "kappa"}, {"skin_id", "kappa_gold"}}));
    // A successful queue leaves one flow running, which waits for the backend to announce the
    // match.
    EXPECT_EQ(ConnectToRemoteServerFlow::RunningFlowCount(), 1u);

    // The backend's pending start and match start over the real socket: the flow records the
    // match and, with an address that names no port, refuses it rather than dialling.
    backend->Post("/__test/lobby/match_started",
                  {{"id", AccountId()},
                   {"match_key", "match-7"},
                   {"match_attrs", {{"game_type", "coin_rush"}, {"layout_seed", 21}, {"host", "127.0.0.1"}, {"port", 0}, {"secret", "SLOT-SECRET-1"}}}});
    ASSERT_TRUE(Until([] { return ConnectToRemoteServerFlow::RunningFlowCount() == 0; }));
    // The player queued for battle_royale, so coin_rush shows that the recorded type comes from
    // the start message and not from the lobby selection.
    EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "coin_rush");
    EXPECT_EQ(MatchContext::LastArenaLayoutSeed(), 21);
    EXPECT_FALSE(MatchContext::LastStartedMatchIsTournament());
    EXPECT_TRUE(Ruvo::Helpers::AppResetManager::ResetRequested());
    // The refused address ended in a reset request, which is process state; it is cleared so that
    // a later test does not start with it set.
    Ruvo::Helpers::AppResetManager::ResetProcessState();
}

TEST_F(PlayNowLobbyTest, RepliesMapToTheirMeaningAndATimeOutOutsideAPartySendsNoPartyMessage) {
    struct Case {
        int status;
        MatchingUtils::PlayNowResponseType expected;
    };
    for (const Case& c : {Case{403, MatchingUtils::PlayNowResponseType::NotAllowed},
                          Case{3, MatchingUtils::PlayNowResponseType::Error},
                          Case{500, MatchingUtils::PlayNowResponseType::Error}}) {
        SCOPED_TRACE(c.status);
        // Scripts the lobby's answer anew for each row, before the request is sent. Of these
        // statuses 403 alone has its own meaning; the other two become the general Error.
        Script("matchmake", nlohmann::json::array({{{"mode", "reply"}, {"reply", {{"status", c.status}}}}}));
        auto result = MatchingUtils::PlayNowFromLobby();
        ASSERT_TRUE(Until([&] { return !result.IsPending(); }));
        EXPECT_EQ(result.Value(), c.expected);
    }
    EXPECT_TRUE(ReceivedNames({"party_message"}).empty());
    EXPECT_EQ(ConnectToRemoteServerFlow::RunningFlowCount(), 1u);  // each newer flow withdrew the older
}

namespace {

// The score screen gives its play-again button back when the party message is not sent: the
// failure reaches it as a rejection, not as an answer.
TEST(MatchingUtilsPartyPlayAgain, AFailedSendRejects) {
    // A bare runtime without the fixture, so this test sets up no party and no lobby connection
    // for the send to use.
    Engine::Testing::TestRuntime rt;
    auto sent = Ruvo::Infrastructure::Utils::MatchingUtils::PerformPlayAgainAsParty();
    rt.StepFrames(2);
    ASSERT_TRUE(sent.IsRejected());
    // The rejection is expected, so an empty handler takes it before Done ends the chain.
    sent.Catch([](const Engine::Error&) {}).Done();
}

}  // namespace
