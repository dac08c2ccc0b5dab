// Received party invitations, one at a time: the pop-up and its answers, the accept's replies,
// and invitations that come during the start-up, the tutorial or a tutorial match.
#include "tests/meta/lobby/party/PartyFixture.h"

#include "contracts/match/IMatchManager.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "meta/account/PlayerData.h"
#include "meta/lobby/friends/FriendsScreenManager.h"

namespace Ruvo::Lobby::Party::Testing {
namespace {

// A running match as far as the listener asks (MatchService::IsInMatch).
class RunningMatch : public Match::IMatchManager {
public:
    // Keeps a reference to the host and does not own it, so the component has to outlive this
    // object.
    explicit RunningMatch(Engine::Component& host) : _host(host) {}
    Engine::Component& ManagerComponent() override { return _host; }
    // Never ended, so the match counts as running for as long as it is registered with
    // MatchService.
    bool MatchEnded() const override { return false; }
    Match::IMatchTypeProcessor* CurrentProcessor() const override { return nullptr; }
    bool IsTeamsMatch() const override { return false; }
    const Match::IMatchPlayer* LocalPlayer() const override { return nullptr; }
    bool TeamsClientInitialized() const override { return false; }
    bool TeamsAuthorityInitialized() const override { return false; }
    Match::IPlayerEntitiesManager* PlayerEntities() override { return nullptr; }

private:
    Engine::Component& _host;
};

// Adds the invitation side to the party fixture: injecting invites, faking the tutorial's progress
// and reading back the answers the backend received.
class PartyInvitesTest : public PartyFixture {
protected:
    // A "party_invite" event from the other account (not in the friend list unless added).
    void Invite(const std::string& inviteId) {
        backend->Post("/__test/lobby/events",
                      {{"id", AccountId()},
                       {"events", {{{"n", "party_invite"},
                                    {"d", {{"invite_id", inviteId}, {"inviter_data", {{"public_id", OtherId()}, {"name", "Bo"}}}}}}}}});
        // Waits until the log holds as many invite events as were sent, so on return the client
        // has taken this one in. Earlier lines stay in the log, hence a running count instead of a
        // search for one line.
        const size_t before = ++invites;
        ASSERT_TRUE(Until([&] { return log.Sink().CountContaining("new event: PartyInviteReceivedLobbyEvent") >= before; }));
    }
    void TutorialMatchesLeft(int left) {
        // Replaces the backend's answer to the next call, so the client learns of the given number
        // of matches left out of 3.
        Script("call", {{{"mode", "reply"},
                         {"reply", {{"status", 0}, {"max_tutorial_matches", 3}, {"tutorial_matches_left", left}}}}});
        auto init = Match::LocalPlayManager::Initialize();
        // Waits for a number above zero, so left must be at least 1, or the wait runs out.
        ASSERT_TRUE(Until([] { return Match::LocalPlayManager::TutorialMatchesLeft() > 0; }));
    }
    // Both kinds of answer in one list, in the order received, so a test can check their sequence
    // as well as their number.
    std::vector<std::string> Answers() { return ReceivedNames({"party_invite_accept", "party_invite_decline"}); }
    // An index past the end throws from at(), which fails the test, while a payload without an id
    // gives an empty string.
    std::string InviteIdOf(const std::string& event, size_t i) {
        return ReceivedPayloads(event).at(i).value("invite_id", "");
    }
    size_t invites = 0;
};

// Follows three invites through the queue: held back during the start-up, the first declined, the
// second accepted, the third dropped without an answer.
TEST_F(PartyInvitesTest, InvitesWaitForTheStartUpThenAskOneAtATimeAndAnAcceptDropsTheRest) {
    // The fixture leaves this true; turning it off puts the client back into its start-up, where
    // invites are queued and no pop-up opens.
    ClientLoader::StartupFlowComplete = false;
    Invite("i1");
    Invite("i2");
    Invite("i3");
    Frame();
    // Three invites came in, but their banners carry the same text, and the recorder notes a
    // banner only when its text changes.
    EXPECT_EQ(shown, (std::vector<std::string>{"New party Invite|Bo"}));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(invitePopup->IsOpen());
    // Half a second of frames has passed and none of the three was lost or answered.
    EXPECT_EQ(PartyEventListener::Instance()->QueuedInviteCount(), 3u);

    ClientLoader::StartupFlowComplete = true;
    // A single frame after the start-up is enough for the first pop-up.
    Frame();
    ASSERT_TRUE(invitePopup->IsOpen());
    EXPECT_EQ(invitePopup->_playerNameText->GetText(), "Bo");  // from the invitation: not a listed friend
    EXPECT_EQ(invitePopup->TitleText->GetText(), "join party?");

    invitePopup->OnDeclineInviteClicked();
    ASSERT_TRUE(Until([&] { return invitePopup->IsOpen(); }));  // the next one, once the decline is answered
    EXPECT_EQ(Answers(), (std::vector<std::string>{"party_invite_decline"}));
    // The oldest invite is asked first.
    EXPECT_EQ(InviteIdOf("party_invite_decline", 0), "i1");

    // The scripted reply carries the members and the leader, from which the client fills its own
    // party store.
    Script("party_invite_accept",
           {{{"mode", "reply"},
             {"reply", {{"status", 0},
                        {"members", {{{"public_id", OtherId()}, {"name", "Bo"}}, {{"public_id", PublicId()}, {"name", "Tester"}}}},
                        {"leader_id", OtherId()}}}}});
    invitePopup->OnAcceptInviteClicked();
    // The message goes out after the accept was answered, so waiting for it also covers the
    // changes to the store checked below.
    ASSERT_TRUE(Until([&] { return !SentMessages().empty(); }));
    // On joining, the client tells the party which character it has, the skin's id if one is worn.
    EXPECT_EQ(SentMessages(), (std::vector<std::string>{"ruvan_changed:" + ::PlayerData::CurrentRuvanSkinOrRuvanId()}));
    EXPECT_EQ(QuindlePartyStore::PartyLeaderId(), OtherId());
    EXPECT_EQ(QuindlePartyStore::PartySize(), 2);
    EXPECT_TRUE(QuindlePartyStore::GetAllInvites().empty());
    EXPECT_EQ(PartyEventListener::Instance()->QueuedInviteCount(), 0u);
    // Gives a leftover invite time to open a pop-up, which must not happen once one has been
    // accepted.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(invitePopup->IsOpen());
    EXPECT_EQ(Answers(), (std::vector<std::string>{"party_invite_decline", "party_invite_accept"}));  // i3 never answered
    EXPECT_EQ(InviteIdOf("party_invite_accept", 0), "i2");
}

TEST_F(PartyInvitesTest, AnAcceptedInviteShowsTheInviterAsATeammateOnTheFriendsScreen) {
    // The screen creates its slots by template name, so the template has to be there before the
    // lists are refreshed.
    Engine::SceneManager::RegisterTemplate("PartyFriendSlot", [](Engine::GameObject& o) { o.AddComponent<UI::FriendSlot>(); });
    auto* screen = Engine::GameObject::Create("Friends")->AddComponent<ScreenManagers::FriendsScreenManager>();
    screen->_friendSlotTemplate = "PartyFriendSlot";
    // The other account is made a friend first, because the screen shows a slot for each listed
    // friend.
    Friends::QuindleFriends::RegisterOrUpdateFriend({OtherId(), OtherName()}, FriendStatus::Idle, FriendshipType::Accepted);
    Frame();
    screen->RefreshLists();
    ASSERT_EQ(screen->FriendSlots().size(), 1u);
    // An Idle friend outside the party shows as Online. This is the state the accept has to
    // change.
    EXPECT_EQ(screen->FriendSlots()[0]->ViewStatus(), UI::FriendSlotViewStatus::Online);

    Invite("i1");
    ASSERT_TRUE(Until([&] { return invitePopup->IsOpen(); }));
    Script("party_invite_accept",
           {{{"mode", "reply"},
             {"reply", {{"status", 0},
                        {"members", {{{"public_id", OtherId()}, {"name", "Bo"}}, {{"public_id", PublicId()}, {"name", "Tester"}}}},
                        {"leader_id", OtherId()}}}}});
    invitePopup->OnAcceptInviteClicked();
    // RefreshLists is not called again: the slot has to follow the party by itself. It is looked
    // up anew on each poll, so a rebuilt list does no harm.
    ASSERT_TRUE(Until([&] { return screen->FriendSlots()[0]->ViewStatus() == UI::FriendSlotViewStatus::Teammate; }));
}

TEST_F(PartyInvitesTest, AFailedAcceptSaysWhyAndAPopupClosedOtherwiseDeclines) {
    struct Case {
        int status;
        // A status of 403 has its own text and 500 gets the general one. The reason "no" from the
        // reply does not appear in either.
        const char* text;
    } cases[] = {{403, "Party is full"}, {500, "There was a problem accepting the invite"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Gives each pass its own id, i1 and then i2, so that an answer belongs to one invite.
        Invite("i" + std::to_string(++n));
        ASSERT_TRUE(Until([&] { return invitePopup->IsOpen(); }));
        Script("party_invite_accept", {{{"mode", "reply"}, {"reply", {{"status", c.status}, {"reason", "no"}}}}});
        invitePopup->OnAcceptInviteClicked();
        ASSERT_TRUE(Until([&] { return messagePopup->IsOpen(); }));
        EXPECT_EQ(OpenMessagePopup(), std::string("Cannot accept|") + c.text);
        // The reply was an error, so no party may come of it.
        EXPECT_FALSE(QuindlePartyStore::IsInParty());
        EXPECT_TRUE(QuindlePartyStore::GetAllInvites().empty());  // the refused invite is gone
        // Closes the message before the next pass; left open, it would satisfy the next wait at
        // once with the old text.
        messagePopup->CloseCallback();
    }
    // Hidden from code instead of answered: a decline, and the queue goes on.
    Invite("i3");
    ASSERT_TRUE(Until([&] { return invitePopup->IsOpen(); }));
    invitePopup->CloseManually();
    // Exactly one decline also shows that the two failed accepts did not send one of their own.
    ASSERT_TRUE(Until([&] { return ReceivedNames({"party_invite_decline"}).size() == 1; }));
    EXPECT_EQ(InviteIdOf("party_invite_decline", 0), "i3");
}

// With tutorial matches left, an invite is never offered for an answer. Outside a match a message
// explains why and its closing sends the decline; in a match the decline goes out by itself and a
// banner tells the player.
TEST_F(PartyInvitesTest, DuringTheTutorialInvitesAreDeclinedWithAPopupOrInAMatchWithABanner) {
    // The 2 comes back in the text of the pop-up below.
    TutorialMatchesLeft(2);
    Invite("i1");
    ASSERT_TRUE(Until([&] { return messagePopup->IsOpen(); }));
    EXPECT_EQ(OpenMessagePopup(),
              "Oops...|A friend has invited you to play. Complete 2 more matches to join your friends");
    // The frames give an early decline time to arrive, so the empty list means that it really
    // waits for the pop-up.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(Answers().empty());  // declined when the pop-up closes
    messagePopup->CloseCallback();
    ASSERT_TRUE(Until([&] { return Answers().size() == 1; }));

    // Any component will do as the match's host; this one is just at hand.
    auto* host = Engine::GameObject::Create("Match")->AddComponent<Helpers::RootSceneManager>();
    RunningMatch match(*host);
    Match::Core::RuvoLayerMaskSettings masks;
    Match::MatchService::Initialize(&masks);
    Match::MatchService::SetEnvironment(Match::MatchEnvironment::ClientOnly);
    // From here on the client counts as being in a match, which switches the handling of invites
    // from the pop-up to the banner.
    Match::MatchService::RegisterManager(match);
    // Forgets the party banner recorded for i1, so the list below holds what i2 brought.
    shown.clear();
    Invite("i2");
    // Nobody closes a pop-up this time: the second decline has to come on its own.
    ASSERT_TRUE(Until([&] { return Answers().size() == 2; }));
    // Banners are recorded by Frame, so one is run before the list is read.
    Frame();
    EXPECT_EQ(shown, (std::vector<std::string>{"|A friend has invited you to play"}));  // the party banner still shows
    EXPECT_EQ(Answers(), (std::vector<std::string>{"party_invite_decline", "party_invite_decline"}));
    EXPECT_FALSE(invitePopup->IsOpen());
    // The service refers to a local object, which must be taken out before it goes out of scope.
    Match::MatchService::UnregisterMatchManager(match);
}

TEST_F(PartyInvitesTest, AJoiningMemberSeesThisPlayersCharacterAndAnEmptiedPartyClearsTheReadyFlags) {
    // This player leads, and the backend and the local store agree on a party of two.
    FormParty(AccountId());
    RuvoPartyDataStore::SetMemberReady(PublicId(), true);
    // Removed from the local store alone, so the join event that follows brings a member the
    // client does not have.
    QuindlePartyStore::RemoveMember(OtherId());  // as if B had never been there
    backend->Post("/__test/lobby/events",
                  {{"id", AccountId()},
                   {"events", {{{"n", "player_joined_party"}, {"d", {{"member", {{"public_id", OtherId()}, {"name", "Bo"}}}, {"set_as_leader", false}}}}}}});
    ASSERT_TRUE(Until([&] { return !SentMessages().empty(); }));
    // The newcomer cannot know what was picked before, so the client sends its character again
    // when somebody joins.
    EXPECT_EQ(SentMessages(), (std::vector<std::string>{"ruvan_changed:" + ::PlayerData::CurrentRuvanSkinOrRuvanId()}));

    backend->Post("/__test/lobby/events",
                  {{"id", AccountId()}, {"events", {{{"n", "player_left_party"}, {"d", {{"member_id", OtherId()}}}}}}});
    // With the other member gone one player is left, and the store no longer counts that as a
    // party.
    ASSERT_TRUE(Until([&] { return !QuindlePartyStore::IsInParty(); }));
    // The flag was set before the join and must not survive into the next party.
    EXPECT_FALSE(RuvoPartyDataStore::IsReady(PublicId()));
}

}  // namespace
}  // namespace Ruvo::Lobby::Party::Testing
