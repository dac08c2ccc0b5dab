// A party from start to end on two client processes (ruvo_party_client, the real party classes
// over the real lobby client) on two accounts against the dev backend: the invitation, the
// accept, characters and match type, ready, the leader's start that the member follows 3 s
// later, play-again and leaving.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/headless/HeadlessProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
using Ruvo::Testing::Headless::HeadlessProcess;

struct Player {
    json account;
    std::string name;
    std::unique_ptr<HeadlessProcess> process;
    std::string Id() const { return account["public_id"]; }
};

class PartyStory : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::DevBackend::Options o;
        o.sourceDir = RUVO_SOURCE_DIR;
        o.extraArgs = {"--quiet"};
        backend = std::make_unique<Engine::Testing::DevBackend>(o);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
        ASSERT_NO_FATAL_FAILURE(Launch(a, "Ann", "zuko"));
        ASSERT_NO_FATAL_FAILURE(Launch(b, "Bo", "kappa"));
        ASSERT_TRUE(Until([&] { return Find(a, "authenticated") && Find(b, "authenticated"); }, 20));
    }
    void TearDown() override {
        for (Player* p : {&a, &b}) {
            if (!p->process) continue;
            p->process->Send("quit");
            if (!HasFailure()) continue;
            p->process->Poll();
            std::printf("--- %s ---\n%s", p->name.c_str(), p->process->Output().c_str());
        }
        std::fflush(stdout);
    }

    void Launch(Player& p, const std::string& name, const std::string& ruvan) {
        p.name = name;
        p.account = backend->Post("/register");
        backend->Post("/update", {{"id", p.account["id"]}, {"auth", p.account["auth"]}, {"name", name}});
        dirs.push_back(std::make_unique<Engine::Testing::TempDir>());
        const std::string root = RUVO_SOURCE_DIR;
        p.process = std::make_unique<HeadlessProcess>(
            RUVO_PARTY_CLIENT_BINARY,
            std::vector<std::string>{"--backend", backend->HttpUrl(), "--id", p.account["id"], "--public-id",
                                     p.account["public_id"], "--name", name, "--ruvan", ruvan, "--content",
                                     root + "/content", "--data", dirs.back()->Str()},
            p.account["auth"]);
        std::string error;
        ASSERT_TRUE(p.process->Start(&error)) << error;
    }

    // Polls both processes until `done` or the deadline (real seconds).
    bool Until(const std::function<bool()>& done, double seconds = 15) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            a.process->Poll();
            b.process->Poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The first line from `from` on with `key` (and, when given, that value).
    static const json* Find(const Player& p, const std::string& key, const json& value = nullptr, size_t from = 0) {
        const auto& lines = p.process->Lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].contains(key) && (value.is_null() || lines[i][key] == value)) return &lines[i];
        return nullptr;
    }
    static size_t Count(const Player& p, const std::string& key, const json& value) {
        size_t n = 0;
        for (const auto& line : p.process->Lines())
            if (line.contains(key) && line[key] == value) ++n;
        return n;
    }
    // Waits for the line, and answers it.
    const json* Expect(const Player& p, const std::string& key, const json& value = nullptr, size_t from = 0) {
        const json* found = nullptr;
        const bool seen = Until([&] { return (found = Find(p, key, value, from)) != nullptr; });
        EXPECT_TRUE(seen) << p.name << " never printed " << key << " " << value.dump();
        return found;
    }
    size_t Mark(const Player& p) const { return p.process->Lines().size(); }
    void Command(Player& p, const std::string& line) { ASSERT_TRUE(p.process->Send(line)); }

    std::unique_ptr<Engine::Testing::DevBackend> backend;
    std::vector<std::unique_ptr<Engine::Testing::TempDir>> dirs;
    Player a, b;
};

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
