// Two ruvo clients in windows, each on its own X display, against one dev backend, played as
// two people play them: they become friends and form a party on the friends screen (the id
// typed, the invitation accepted, Team up, Join on the invitation pop-up); the member gets
// ready and the leader presses Play; both join the one match the backend starts for the party
// with bots, play it to its score screen and Exit back to the lobby, still in the party.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Base64.h"
#include "engine/window/Window.h"
#include "tests/app/WindowClient.h"
#include "tests/support/DevBackend.h"

namespace {

using Ruvo::App::Testing::OwnXvfb;
using Ruvo::App::Testing::WindowClient;
using nlohmann::json;

constexpr const char* kPlayed = "ConnectToRemoteServerFlow: Executing...";
constexpr const char* kMatchStarted = "ClientConnectToMatchFlow: Done waiting, match started!";
constexpr const char* kScoreScreen = "ToScreen=MatchScoreScreen";
constexpr const char* kLeftScoreScreen = "Encoding: {\"name\":\"player_left_score_screen\"";
// The match type the lobby picks for a party of two, and how long its matches last here (after
// the countdown).
constexpr const char* kPartyMatchType = "practice";
constexpr int kMatchSeconds = 12;

bool Near(std::array<int, 3> got, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 8) return false;
    return true;
}

std::string Show(std::array<int, 3> c) {
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

json Decode(const json& arg) { return json::parse(*Engine::Base64::Decode(arg.get<std::string>())); }

class PartyInWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "run under ./test.sh (it starts Xvfb)";
        if (!OwnXvfb::Installed()) GTEST_SKIP() << "no Xvfb on PATH for the second client's display";
        std::string error;
        ASSERT_TRUE(secondDisplay.Start(&error)) << error;
        Engine::Testing::DevBackend::Options options;
        options.sourceDir = RUVO_SOURCE_DIR;
        options.extraArgs = {"--game-tables", "--matchmake-servers", "--ruvo", RUVO_APP_BINARY, "--content-dir",
                             RUVO_CONTENT_PACKAGES_DIR};
        backend = std::make_unique<Engine::Testing::DevBackend>(options);
        ASSERT_TRUE(backend->Start(&error)) << error;
        // The match type's own settings row, with a shorter match.
        json row;
        for (const auto& r : json::parse(std::ifstream(std::string(RUVO_SOURCE_DIR) + "/devbackend/fixtures/tables/match_settings_v1.json")))
            if (r.value("match_type", "") == kPartyMatchType) row = r;
        ASSERT_TRUE(row.is_object()) << "no settings of " << kPartyMatchType;
        row["max_match_time"] = kMatchSeconds;
        backend->Post("/__test/lobby/matchmake_options", {{"models", {{"match_settings_v1", json::array({row})}}}});
        leader = std::make_unique<WindowClient>("leader", std::getenv("DISPLAY"));
        member = std::make_unique<WindowClient>("member", secondDisplay.Display());
        leader->alsoPoll = [this] { member->Poll(); };
        member->alsoPoll = [this] { leader->Poll(); };
    }
    // The clients' and the backend's output after a failure, or always with RUVO_SHOW_CLIENT_LOGS set.
    void TearDown() override {
        for (auto* c : {leader.get(), member.get()})
            if ((HasFailure() || std::getenv("RUVO_SHOW_CLIENT_LOGS")) && c) std::printf("--- %s output ---\n%s\n", c->Name().c_str(), c->Output().c_str());
        if ((HasFailure() || std::getenv("RUVO_SHOW_CLIENT_LOGS")) && backend) std::printf("--- backend output ---\n%s\n", backend->Output().c_str());
    }

    // The account a client authenticated the lobby with: the one not in `known`.
    std::string NewLobbyAccount(const std::set<std::string>& known) {
        for (const auto& r : backend->Received("auth")) {
            const std::string id = Decode(r["args"][0]).value("id", "");
            if (!id.empty() && !known.count(id)) return id;
        }
        return {};
    }
    std::string PublicId(const std::string& accountId) {
        return backend->Get("/__test/account", {{"id", accountId}}).value("public_id", "");
    }
    json PartyOf(const std::string& accountId) { return backend->Get("/__test/lobby/party", {{"id", accountId}}); }
    bool PartyIs(const std::string& accountId, const std::set<std::string>& members, const std::string& leaderId) {
        const json party = PartyOf(accountId);
        return party.contains("members") && party["members"].get<std::set<std::string>>() == members &&
               party["leader"] == leaderId;
    }
    // The names of the party messages the lobby received.
    std::vector<std::string> PartyMessages() {
        std::vector<std::string> names;
        for (const auto& r : backend->Received("party_message")) names.push_back(Decode(r["args"][0]).value("name", ""));
        return names;
    }

    // The lobby of a party of two: the "+" left of the own character gone (the member stands
    // there), the one on the right offered for a third.
    static bool ShowsPartyOfTwo(WindowClient& client) {
        const std::array<int, 3> backdrop{26, 51, 92}, button{242, 184, 31};
        const auto shot = client.X().Grab();
        return shot.width > 940 && Near(shot.At(310, 360), backdrop) && Near(shot.At(940, 320), button);
    }

    OwnXvfb secondDisplay;
    std::unique_ptr<Engine::Testing::DevBackend> backend;
    std::unique_ptr<WindowClient> leader, member;
};

TEST_F(PartyInWindowTest, APartyOfTwoPlaysOneOnlineMatchAndBothComeBackToTheLobbyInTheParty) {
    std::string error;
    ASSERT_TRUE(leader->Start(*backend, &error)) << error;
    ASSERT_TRUE(leader->ClickToTheLobby(&error)) << error;
    const std::string leaderId = NewLobbyAccount({});
    ASSERT_FALSE(leaderId.empty());
    ASSERT_TRUE(member->Start(*backend, &error)) << error;
    ASSERT_TRUE(member->ClickToTheLobby(&error)) << error;
    const std::string memberId = NewLobbyAccount({leaderId});
    ASSERT_FALSE(memberId.empty());
    const std::string leaderPublicId = PublicId(leaderId);
    const std::string inParty = "Party panel: 2 in the party, leader " + leaderPublicId;
    EXPECT_FALSE(leader->Logged(inParty));

    // The member asks the leader to be friends: the "+" beside its character opens the friends
    // screen, where it types the leader's id and presses Invite, then goes Back. The leader's
    // "+" opens its friends screen, where it accepts, then teams up with the new friend. The
    // member's invitation pop-up takes the Join click and the backend makes the party.
    ASSERT_TRUE(member->ClickUntil(310, 360, "ToScreen=FriendsScreen", 10.0)) << "the member's + did not open the friends screen";
    auto press = [&](const std::string& key) {
        member->X().Key(key, true);
        member->X().Key(key, false);
    };
    // The field drawn with its placeholder; a click gives it the keys (from the next frame on),
    // the id typed shows in it instead of the placeholder, and Invite sends it.
    auto fieldRow = [&] {
        const auto shot = member->X().Grab();
        std::vector<std::array<int, 3>> row;
        for (int px = 340; shot.width > 720 && px < 720; px += 2) row.push_back(shot.At(px, 660));
        return row;
    };
    ASSERT_TRUE(member->Until([&] { return Near(member->X().Grab().At(335, 640), {60, 82, 117}); }, 10.0))
        << "no id field on the friends screen: " << Show(member->X().Grab().At(335, 640));
    const auto placeholder = fieldRow();
    bool typed = false;
    for (int attempt = 0; attempt < 10 && !typed; ++attempt) {
        member->X().Click(530, 660);
        for (size_t k = 0; k < leaderPublicId.size() + 2; ++k) press("BackSpace");
        for (const char c : leaderPublicId) press(std::string(1, c));
        typed = member->Until([&] { return fieldRow() != placeholder; }, 0.5);
    }
    ASSERT_TRUE(typed) << "the id field took no keys";
    auto invited = [&] { return !backend->Received("direct_friend_invite").empty(); };
    member->X().Click(830, 660);
    member->Shot("party-member-friends.png");
    ASSERT_TRUE(member->Until(invited, 10.0)) << "the typed id's Invite took no click";
    EXPECT_EQ(Decode(backend->Received("direct_friend_invite")[0]["args"][0]).value("id", ""), leaderPublicId);
    ASSERT_TRUE(member->ClickUntil(110, 60, "Enter_Lobby PROPS:Source=FriendsScreen", 10.0))
        << "the member's friends screen's Back took no click";
    ASSERT_TRUE(leader->ClickUntil(310, 360, "ToScreen=FriendsScreen", 10.0))
        << "the leader's + did not open the friends screen";
    ASSERT_TRUE(leader->ClickUntil(820, 205, [&] { return !backend->Received("accept_direct_friend_invite").empty(); }, 10.0))
        << "the friend invitation's Accept took no click";
    ASSERT_TRUE(leader->ClickUntil(820, 355, [&] { return !backend->Received("party_invite").empty(); }, 10.0))
        << "the friend's Team up took no click";
    ASSERT_TRUE(member->ClickUntil(500, 500, [&] { return PartyIs(leaderId, {leaderId, memberId}, leaderId); }, 15.0))
        << "the invitation's Join took no click";
    leader->Shot("party-leader-friends.png");
    ASSERT_TRUE(leader->ClickUntil(110, 60, "Enter_Lobby PROPS:Source=FriendsScreen", 10.0))
        << "the friends screen's Back took no click";
    EXPECT_TRUE(member->Until([&] { return member->Logged(inParty) && leader->Logged(inParty); }, 10.0))
        << "a lobby does not show the party";
    for (auto* client : {leader.get(), member.get()})
        EXPECT_TRUE(client->Until([&] { return ShowsPartyOfTwo(*client); }, 10.0)) << client->Name() << ": the lobby's + places";
    member->Shot("party-member-lobby.png");
    leader->Shot("party-leader-lobby.png");

    // The member's Play makes it ready (one click: a second would take it back); then the
    // leader's Play starts the party's match, and both clients go to it.
    const size_t before = PartyMessages().size();
    member->X().Click(1110, 630);
    ASSERT_TRUE(member->Until([&] {
        const auto names = PartyMessages();
        return std::find(names.begin() + long(before), names.end(), "player_ready") != names.end();
    }, 10.0)) << "the member's Play sent no ready message";
    ASSERT_TRUE(leader->ClickUntil(1110, 630, kPlayed, 10.0)) << "the leader's Play took no click";
    EXPECT_TRUE(member->Until([&] { return member->Logged(kPlayed); }, 10.0)) << "the member did not follow the leader";
    ASSERT_TRUE(leader->Until([&] { return leader->Logged(kMatchStarted) && member->Logged(kMatchStarted); }, 40.0));

    // One match of the shortened type, with both accounts and bots.
    const auto asked = backend->Received("matchmake");
    ASSERT_EQ(asked.size(), 1u) << "the member follows, it does not search";
    EXPECT_EQ(Decode(asked[0]["args"][0]).value("match_type", ""), kPartyMatchType);
    const json matches = backend->Get("/__test/orchestrator/matches");
    ASSERT_EQ(matches.size(), 1u) << matches.dump();
    const auto players = matches[0]["players"].get<std::set<std::string>>();
    EXPECT_EQ(players, (std::set<std::string>{leaderId, memberId}));
    EXPECT_GT(matches[0]["max_players"].get<int>(), 2) << "room for bots";
    // Both play: W held in each window steers through its movement stick, whose base turns
    // white while it is pulled.
    for (auto* client : {leader.get(), member.get()}) {
        const std::array<int, 3> white{255, 255, 255};
        auto stickIsWhite = [&] {
            const auto now = client->X().Grab();
            return now.width > 120 && Near(now.At(120, 460), white);
        };
        client->X().Key("w", true);
        EXPECT_TRUE(client->Until(stickIsWhite, 5.0)) << client->Name() << ": the movement stick did not answer W";
        client->Shot("party-" + client->Name() + "-match.png");
        client->X().Key("w", false);
    }

    // The match's end brings both to the score screen; its Exit takes each back to the lobby,
    // the party as it was on the backend and on both lobbies.
    const size_t leaderShown = leader->Count(inParty), memberShown = member->Count(inParty);
    ASSERT_TRUE(leader->Until([&] { return leader->Logged(kScoreScreen) && member->Logged(kScoreScreen); },
                              kMatchSeconds + 20.0)) << "the match did not end on the score screen";
    // Each waits on its score screen, its green Exit in the lower left corner, until it is
    // pressed.
    for (auto* client : {leader.get(), member.get()}) {
        auto exitShown = [&] {
            const auto now = client->X().Grab();
            const auto c = now.width > 100 ? now.At(100, 640) : std::array<int, 3>{};
            return c[1] > c[0] + 40 && c[1] > c[2] + 40;
        };
        EXPECT_TRUE(client->Until(exitShown, 10.0)) << client->Name() << ": no Exit on the score screen";
        EXPECT_FALSE(client->Logged(kLeftScoreScreen)) << client->Name() << " left the score screen by itself";
        client->Shot("party-" + client->Name() + "-score.png");
    }
    for (auto [client, shown] : {std::pair{leader.get(), leaderShown}, std::pair{member.get(), memberShown}})
        EXPECT_TRUE(client->ClickUntil(160, 660, [&] { return client->Count(inParty) > shown; }, 20.0))
            << client->Name() << ": Exit did not bring it back to the lobby in the party";
    EXPECT_TRUE(PartyIs(memberId, {leaderId, memberId}, leaderId)) << PartyOf(memberId).dump();
    for (auto* client : {leader.get(), member.get()})
        EXPECT_TRUE(client->Until([&] { return ShowsPartyOfTwo(*client); }, 10.0)) << client->Name() << ": the lobby's + places";
    leader->Shot("party-leader-lobby-again.png");
    member->Shot("party-member-lobby-again.png");
}

}  // namespace
