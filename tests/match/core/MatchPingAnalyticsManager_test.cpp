// The in-match ping analytics: when a high or low ping is reported, and the poll's timing.
#include "match/core/MatchPingAnalyticsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "match/core/ClientSettingsManager.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/support/TestRuntime.h"

using Ruvo::Analytics::MatchPingAnalyticsManager;
using nlohmann::json;

namespace {

// Records the reports in order ("high", "low").
class ReportRecorder : public Engine::Component,
                       public MatchPingAnalyticsManager::IMatchHighPingListener,
                       public MatchPingAnalyticsManager::IMatchLowPingListener {
public:
    // Both kinds go into one list, so a test can check their order as well as their number.
    void OnMatchHighPing() override { reports.push_back("high"); }
    void OnMatchLowPing() override { reports.push_back("low"); }
    std::vector<std::string> reports;
};

// The runtime is declared first, so it exists before the lobby double and the log capture and is
// destroyed after them. The client settings are cached statically, and clearing them before and
// after each test keeps one test's thresholds out of the next.
class MatchPingAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Ruvo::Match::ClientSettingsManager::ResetForTesting();
        auto* object = Engine::GameObject::Create("MatchManager");
        manager = object->AddComponent<MatchPingAnalyticsManager>();
        recorder = object->AddComponent<ReportRecorder>();
    }
    void TearDown() override { Ruvo::Match::ClientSettingsManager::ResetForTesting(); }
    // Requests the settings first, which opens the query, and then answers it by its exact text.
    // The cache must be empty at that point: settings already cached would leave no open query to
    // answer.
    void CacheSettings(int highPing, int cooldown) {
        auto promise = Ruvo::Match::ClientSettingsManager::GetClientSettings();
        lobby.AnswerRows("from client_settings_v1", json::array({{{"ping_analytics_active", true},
                                                                  {"ping_analytics_high_ping", highPing},
                                                                  {"ping_analytics_event_cooldown", cooldown}}}));
        ASSERT_TRUE(promise.IsResolved());
    }
    Engine::Testing::TestRuntime rt;
    Ruvo::Testing::LobbyDouble lobby;
    Engine::ScopedLogCapture log;
    MatchPingAnalyticsManager* manager = nullptr;
    ReportRecorder* recorder = nullptr;
};

}  // namespace

// A report needs an unbroken run of checks whose length follows from the cooldown: 2 needs eight
// checks and 1 needs four, which fits four checks a second, while 0 reports on the first. A low
// ping is reported only after a high one, so a match that is low from the start stays silent. Once
// reported, a kind is not repeated until the other one has been reported.
TEST_F(MatchPingAnalyticsTest, ReportsFollowUnbrokenRunsOfChecks) {
    struct Case {
        const char* name;
        int cooldown;
        std::vector<int> pings;  // one check each, threshold 200
        std::vector<std::string> reports;
    };
    // Parentheses matter here: braces would make a list of the two numbers instead of that many
    // copies of the ping.
    const auto repeat = [](int ping, int times) { return std::vector<int>(times, ping); };
    const auto join = [](std::vector<std::vector<int>> parts) {
        std::vector<int> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Case cases[] = {
        {"high for the eighth check reports once", 2, repeat(300, 20), {"high"}},
        {"seven high checks report nothing", 2, repeat(300, 7), {}},
        {"low from the start never reports", 2, repeat(50, 40), {}},
        {"one low check restarts the high run", 2, join({repeat(300, 7), {50}, repeat(300, 7)}), {}},
        {"after the restart eight high checks report", 2, join({repeat(300, 7), {50}, repeat(300, 8)}), {"high"}},
        {"the threshold itself is high", 2, repeat(200, 8), {"high"}},
        {"high then low alternate", 1, join({repeat(300, 4), repeat(50, 3), repeat(50, 1), repeat(300, 4)}),
         {"high", "low", "high"}},
        {"cooldown 0 reports on the first check of each kind", 0, {300, 50, 50, 300}, {"high", "low", "high"}},
    };
    for (const auto& c : cases) {
        auto* object = Engine::GameObject::Create(c.name);
        // A new manager for each row, so no run or last report carries over from the row before.
        // The recorder sits on another object and still receives the reports, which is why its
        // list has to be cleared.
        auto* fresh = object->AddComponent<MatchPingAnalyticsManager>();
        recorder->reports.clear();
        for (int ping : c.pings) fresh->HandlePingChanges(ping, 200, c.cooldown);
        EXPECT_EQ(recorder->reports, c.reports) << c.name;
        Engine::Destroy(object);
        // The step lets the destroyed object go before the next row creates its own.
        rt.Step();
    }
}

TEST_F(MatchPingAnalyticsTest, TheFirstCheckComesAQuarterSecondAfterActivation) {
    // The settings must be cached before Activate, which otherwise logs an error and starts no
    // checks.
    CacheSettings(200, 2);
    manager->Activate();
    // No ping tracker in this scene: the first check fails, which shows when it ran.
    rt.StepFrames(12, 0.02);  // 0.24 s
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "no ping tracker"));
    // Two more frames bring the time to 0.28 s, past the quarter second that 0.24 s had not
    // reached.
    rt.StepFrames(2, 0.02);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no ping tracker"));
}

TEST_F(MatchPingAnalyticsTest, DeactivatedOrWithoutSettingsNoCheckRuns) {
    CacheSettings(200, 2);
    manager->Activate();
    EXPECT_TRUE(manager->Active());
    manager->Deactivate();
    EXPECT_FALSE(manager->Active());
    // Three seconds would hold about twelve checks, so a poll that survived Deactivate would have
    // logged its error by now.
    rt.StepFrames(60, 0.05);
    EXPECT_FALSE(log.Contains("no ping tracker"));

    // Drops the cached settings so that the second Activate finds none. The log still covers the
    // whole test, so the last expectation holds for both halves.
    Ruvo::Match::ClientSettingsManager::ResetForTesting();
    manager->Activate();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Client settings model is not cached yet!"));
    rt.StepFrames(60, 0.05);
    EXPECT_FALSE(log.Contains("no ping tracker"));
}
