// A party of two after an online match on a real dedicated server: the leader is the client in
// this process (its party installed as the client installs it) and plays the match to its real
// score screen; the member is a ruvo_party_client process with its own score screen. The
// member's play-again press marks it on the leader's panel with the ten-second timer; the
// leader's press makes both ready and sends the leader searching again.
#include <gtest/gtest.h>

#include "backend/lobby/friends/FriendRequests.h"
#include "backend/lobby/party/PartyRequests.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "match/client/score/PlayAgainPanel.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/party/PartyInstall.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"
#include "tests/match/client/score/realserver/ScoreScreenServerFixture.h"
#include "tests/support/headless/HeadlessProcess.h"

namespace {

using Harlo::Quindle::Lobby::QuindlePartyStore;
using Ruvo::Match::Score::PlayAgainPanel;
using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::Testing::Headless::HeadlessProcess;

class PartyRealServerTest : public Ruvo::Testing::ScoreScreenServerFixture {
protected:
    void SetUp() override {
        ScoreScreenServerFixture::SetUp();
        if (HasFatalFailure()) return;
        Ruvo::Lobby::Party::InstallParty();
        // A match type a party of two may play.
        MatchContext::SetLobbySelectedMatchType(PartyMatchType);
        backend->Post("/__test/lobby/matchmake_options",
                      {{"max_players", 4},
                       {"models", {{"match_settings_v1", {{{"match_type", PartyMatchType}, {"max_match_time", MatchSeconds}}}}}}});
        backend->Post("/update", {{"id", AccountId()}, {"auth", account["auth"]}, {"name", "Ann"}});
        ::PlayerData::SetCurrentRuvanId("blaze");
        // The party's messages name characters the game data must know: the backend's, as the
        // client loads them at start-up.
        auto ruvans = Ruvo::Data::BackendRuvanDataStore::LoadData();
        ASSERT_TRUE(Until([&] { return !ruvans.IsPending(); }));
        ASSERT_TRUE(ruvans.IsResolved()) << Engine::ErrorMessage(ruvans.GetError());
        Ruvo::Account::RuvanSkinsManager::Initialize({});
        member = backend->Post("/register");
        backend->Post("/update", {{"id", member["id"]}, {"auth", member["auth"]}, {"name", "Bo"}});
        memberProcess = std::make_unique<HeadlessProcess>(
            RUVO_PARTY_CLIENT_BINARY,
            std::vector<std::string>{"--backend", backend->HttpUrl(), "--id", member["id"], "--public-id",
                                     member["public_id"], "--name", "Bo", "--ruvan", "blaze", "--content",
                                     std::string(RUVO_SOURCE_DIR) + "/content", "--data", memberDir.Str()},
            member["auth"]);
        std::string error;
        ASSERT_TRUE(memberProcess->Start(&error)) << error;
        ASSERT_TRUE(MemberSays("authenticated"));

        // Friends, then the leader's party of two.
        auto invited = std::make_shared<Harlo::Quindle::Lobby::DirectFriendInviteRequest>(MemberId())->Send();
        ASSERT_TRUE(Until([&] { return !invited.IsPending(); }));
        memberProcess->Send("accept_friend " + PublicId());
        ASSERT_TRUE(MemberSays("reply", "accept_friend"));
        auto party = std::make_shared<Harlo::Quindle::Lobby::InviteToPartyRequest>(MemberId())->Send();
        ASSERT_TRUE(MemberSays("invite_popup", "Ann"));
        memberProcess->Send("accept_invite");
        ASSERT_TRUE(Until([] { return QuindlePartyStore::PartySize() == 2; }));
        // The member's character reached the leader; the member was ready in the lobby before.
        ASSERT_TRUE(Until([&] { return Ruvo::Lobby::Party::RuvoPartyDataStore::TryGetMemberRuvanId(MemberId()).has_value(); }));
        memberProcess->Send("ready");
        ASSERT_TRUE(Until([&] { return Ruvo::Lobby::Party::RuvoPartyDataStore::IsReady(MemberId()); }));
        memberProcess->Send("unready");
        ASSERT_TRUE(Until([&] { return !Ruvo::Lobby::Party::RuvoPartyDataStore::IsReady(MemberId()); }));
    }
    void TearDown() override {
        if (memberProcess) {
            memberProcess->Send("quit");
            memberProcess->Poll();
            if (HasFailure()) std::printf("--- Bo ---\n%s--- Ann ---\n%s", memberProcess->Output().c_str(), ClientLog().c_str());
        }
        ScoreScreenServerFixture::TearDown();
    }

    static constexpr const char* PartyMatchType = "grab_time";
    std::string MemberId() const { return member["public_id"]; }
    // Frames on until the member printed a line with `key` (and that value) from line `from` on.
    bool MemberSays(const std::string& key, const nlohmann::json& value = nullptr, size_t from = 0) {
        return RealTimeUntil([&] {
            memberProcess->Poll();
            const auto& lines = memberProcess->Lines();
            for (size_t i = from; i < lines.size(); ++i)
                if (lines[i].contains(key) && (value.is_null() || lines[i][key] == value)) return true;
            return false;
        }, 20.0);
    }
    PlayAgainPanel* Panel() {
        auto* screen = Screen();
        return screen ? screen->GetGameObject().GetComponentInChildren<PlayAgainPanel>() : nullptr;
    }
    bool Marked(const std::string& publicId) {
        auto* cell = Panel() ? Panel()->GetCellByPublicId(publicId) : nullptr;
        return cell && cell->_checkmarkSceneObject->ActiveSelf();
    }

    nlohmann::json member;
    Engine::Testing::TempDir memberDir{"ruvo-party-member"};
    std::unique_ptr<HeadlessProcess> memberProcess;
};

TEST_F(PartyRealServerTest, TheMembersPressMarksTheLeadersPanelAndBothReadySendTheLeaderSearching) {
    const auto seen = PlayToTheScoreScreen();
    ASSERT_TRUE(seen);
    ASSERT_TRUE(Screen());
    ASSERT_TRUE(Panel());
    EXPECT_TRUE(Panel()->IsPanelVisible());
    EXPECT_NE(Panel()->GetCellByPublicId(MemberId()), nullptr);
    EXPECT_NE(Panel()->GetCellByPublicId(PublicId()), nullptr);
    EXPECT_FALSE(Marked(MemberId()));

    const size_t from = memberProcess->Lines().size();
    memberProcess->Send("score_screen");
    memberProcess->Send("score_play_again");
    bool timerAtTen = false;
    EXPECT_TRUE(RealTimeUntil([&] {
        memberProcess->Poll();
        if (Marked(MemberId()) && Panel()->IsTimerVisible() && Panel()->_timerText->GetText() == "10<sub>s</sub>")
            timerAtTen = true;
        return timerAtTen;
    }, 20.0)) << "the member's mark and the ten seconds on the leader's panel";

    // The leader presses too (its content is in): everyone is ready and the leader searches.
    ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [] { return true; };
    Screen()->_playAgainButton->OnClick().Invoke();
    EXPECT_TRUE(RealTimeUntil([&] { return backend->Received("matchmake").size() == 2; }, 20.0));
    EXPECT_TRUE(MemberSays("message", "LeaderStartedMatchLobbyMessage", from));
}

}  // namespace
