// The match configurations a composed dedicated server takes over its server link: one match
// per process, so a configuration that follows the accepted one is refused on the log and the
// status line while the running match plays on; a configuration whose humans repeat an id is
// refused before any match starts.
#include <gtest/gtest.h>

#include <algorithm>

#include "match/core/MatchManager.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::MatchManager;

constexpr const char* SecondConfigurationStatus = "Match configuration refused: this server has its match already";

class MatchConfigurationTest : public ComposedServerFixture {
protected:
    std::vector<std::string> Statuses() const {
        std::vector<std::string> out;
        // Held here: a range over a member of the temporary would outlive it.
        const nlohmann::json server = LinkServer();
        for (const auto& s : server["statuses"]) out.push_back(s.get<std::string>());
        return out;
    }
    bool HasStatus(const std::string& text) const {
        const auto all = Statuses();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    long LineOf(const std::string& text) {
        const auto& lines = log.Sink().Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return static_cast<long>(i);
        return -1;
    }
};

TEST_F(MatchConfigurationTest, ASecondConfigurationDuringTheFightIsRefusedAndTheMatchPlaysToItsEnd) {
    StartServer("second-config");
    OnFightStarted = [this] {
        backend->Post("/__test/link/initialize_game", {{"config", BotsOnlyConfig("coin_rush", 3, 4)}});
    };
    const MatchRun run = RunMatch(BotsOnlyConfig("battle_royale", 7, 4), 1200.0);
    // The match that ran is the first one, to its own end and the process's quit.
    ASSERT_TRUE(run.Ended);
    ASSERT_TRUE(run.Quit);
    EXPECT_NEAR(run.QuitAt - run.EndedAt, 20.0, 0.5);
    EXPECT_TRUE(_exitCodes.empty());
    ASSERT_EQ(run.Results.size(), 1u) << run.Results.dump();
    // Refused while the match fought: before its end, on the log and the status line.
    const long refused = LineOf("Got match configuration, but there is already a configuration registerd");
    ASSERT_GE(refused, 0);
    EXPECT_LT(LineOf("Match started!"), refused);
    EXPECT_LT(refused, LineOf("end match flow, reason:"));
    EXPECT_TRUE(HasStatus(SecondConfigurationStatus)) << LinkServer()["statuses"].dump();
    EXPECT_EQ(log.Sink().CountContaining("Loading the match scene Match"), 1u);
    EXPECT_EQ(log.Sink().CountContaining("MatchManager: Received match configuration"), 1u);
}

TEST_F(MatchConfigurationTest, RepeatedPlayerIdsAreRefusedOnTheStatusLineAndAGoodConfigurationStartsTheMatch) {
    StartServer("repeated-ids");
    const char* repeated = R"({"seed":5,"match_type":"battle_royale","player_count":2,"max_players":4,"players":[
      {"id":"acc-1","secret":"REPEAT-SECRET-1","name":"Ann","metadata":{"ruvan":"blaze"}},
      {"id":"acc-1","secret":"REPEAT-SECRET-2","name":"Bob","metadata":{"ruvan":"blaze"}}]})";
    backend->Post("/__test/link/initialize_game", {{"config", repeated}});
    const std::string status = "Match configuration refused: player 2 repeats another player's id acc-1";
    ASSERT_TRUE(PumpUntil([&] { return HasStatus(status); })) << LinkServer()["statuses"].dump();
    rt.StepFrames(10, 0.05);
    // The match scene came with the network host; its manager is still waiting.
    ASSERT_NE(MatchManager::Current(), nullptr);
    EXPECT_FALSE(MatchManager::Current()->DidAuthorityFlowStart);
    EXPECT_FALSE(log.Contains("MatchManager: Received match configuration"));

    // The refused one does not count as the server's match: a good one is taken.
    const char* good = R"({"seed":5,"match_type":"battle_royale","player_count":2,"max_players":4,"players":[
      {"id":"acc-1","secret":"REPEAT-SECRET-1","name":"Ann","metadata":{"ruvan":"blaze"}},
      {"id":"acc-2","secret":"REPEAT-SECRET-2","name":"Bob","metadata":{"ruvan":"blaze"}}]})";
    backend->Post("/__test/link/initialize_game", {{"config", good}});
    ASSERT_TRUE(PumpUntil([] { return MatchManager::Current() && MatchManager::Current()->DidAuthorityFlowStart; }));
    auto* manager = MatchManager::Current();
    ASSERT_TRUE(PumpUntil([&] {
        return manager->AuthorityMatchPlayerManager && manager->AuthorityMatchPlayerManager->GetAll().size() >= 2;
    }));
    const auto slots = manager->AuthorityMatchPlayerManager->GetAll();
    EXPECT_EQ(slots[0].AccountId, "acc-1");
    EXPECT_EQ(slots[1].AccountId, "acc-2");
    EXPECT_FALSE(log.Contains("REPEAT-SECRET"));
}

}  // namespace
}  // namespace Ruvo::Testing
