// A party from start to end on two client processes (ruvo_party_client, the real party classes
// over the real lobby client) on two accounts against the dev backend: the invitation, the
// accept, characters and match type, ready, the leader's start that the member follows 3 s
// later, play-again and leaving.
#include "tests/meta/lobby/party/composed/PartyClients.h"

namespace {

using Ruvo::Testing::PartyClients::json;

class PartyStory : public Ruvo::Testing::PartyClients::PartyClientsFixture {};

TEST_F(PartyStory, FromTheInvitationToLeavingTheParty) {
    // Friends first: party invitations go to friends only.
    Command(a, "friend " + b.Id());
    ASSERT_TRUE(Expect(a, "reply", "friend"));
    Command(b, "accept_friend " + a.Id());
    ASSERT_TRUE(Expect(b, "reply", "accept_friend"));
    EXPECT_EQ((*Find(b, "reply", "accept_friend"))["status"], 0);

    // 1-2. A invites B; B hears of it and is asked.
    Command(a, "invite " + b.Id());
    const json* invited = Expect(a, "reply", "invite");
    ASSERT_TRUE(invited);
    EXPECT_EQ((*invited)["status"], 0);
    EXPECT_TRUE(Expect(b, "banner", "New party Invite|Ann"));
    EXPECT_TRUE(Expect(b, "invite_popup", "Ann"));

    // 3-4. B accepts: both hold the party of two led by A.
    Command(b, "accept_invite");
    const json leader = {{"size", 2}, {"leader", a.Id()}};
    EXPECT_TRUE(Expect(b, "party", leader));
    EXPECT_TRUE(Expect(a, "party", leader));
    Command(a, "match_type base_busters");

    // 5. Each stores the other's character; B adopts A's match type.
    EXPECT_TRUE(Expect(a, "members", {{b.Id(), {{"ruvan", "kappa"}, {"skin", ""}, {"ready", false}}}}));
    EXPECT_TRUE(Expect(b, "members", {{a.Id(), {{"ruvan", "zuko"}, {"skin", ""}, {"ready", false}}}}));
    EXPECT_TRUE(Expect(b, "match_type", "base_busters"));

    // 6. B is ready: A shows it.
    Command(b, "ready");
    EXPECT_TRUE(Expect(a, "banner", "Ready|Bo"));
    EXPECT_TRUE(Expect(a, "members", {{b.Id(), {{"ruvan", "kappa"}, {"skin", ""}, {"ready", true}}}}));

    // 7. A plays: B follows into the match 3 s (of its game time) after the start reached it.
    Command(a, "play");
    const json* started = Expect(b, "message", "LeaderStartedMatchLobbyMessage");
    const json* following = Expect(b, "connect_flows", 1);
    ASSERT_TRUE(started && following);
    // Not before 3 s of game time; a frame or so later on a loaded machine.
    const double followedAfter = (*following)["t"].get<double>() - (*started)["t"].get<double>();
    EXPECT_GE(followedAfter, 2.99);
    EXPECT_LT(followedAfter, 3.5);
    EXPECT_TRUE(Expect(a, "connect_flows", 1));
    EXPECT_EQ(Count(a, "play", "refused"), 0u);

    // 8. Both play again: the countdowns see everyone ready and A starts the play-again.
    const size_t aBefore = Mark(a), bBefore = Mark(b);
    Command(a, "play_again");
    Command(b, "play_again");
    EXPECT_TRUE(Expect(a, "play_again", "end ready", aBefore));
    EXPECT_TRUE(Expect(b, "play_again", "end ready", bBefore));
    EXPECT_TRUE(Expect(b, "message", "LeaderStartedMatchLobbyMessage", bBefore));
    EXPECT_EQ(Count(a, "play_again", "start"), 1u);

    // 9. B leaves: the party of two is over on both; A says so.
    Command(b, "leave");
    const json none = {{"size", 0}, {"leader", nullptr}};
    EXPECT_TRUE(Expect(b, "party", none));
    EXPECT_TRUE(Expect(a, "party", none));
    EXPECT_TRUE(Expect(a, "banner", "Left the party|Bo"));
}

}  // namespace
