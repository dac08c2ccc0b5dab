#pragma once
// A dedicated server composed as the program composes it (ServerComposition::Install, so the
// real players, arena and bots), on the real start-up chain and server link against the dev
// backend, stepped on the manual clock. Helpers start a match from a configuration, step it
// while sampling each bot's position every fixed step, and read what the backend received.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/startup/DedicatedServerProcessFixture.h"

namespace Ruvo::Testing {

// One player entity's position at one sample.
struct BotSample {
    int PlayerId = 0;
    float X = 0.0f, Z = 0.0f;
    bool operator==(const BotSample&) const = default;
};

// What one run of a match left behind.
struct MatchRun {
    bool Ended = false;
    bool Quit = false;
    double EndedAt = -1.0;
    double FightStartedAt = -1.0;
    double QuitAt = -1.0;
    // The longest time any living bot stood still during the fight (seconds of game time).
    double LongestStillSeconds = 0.0;
    int LongestStillPlayerId = 0;
    std::vector<std::vector<BotSample>> Samples;  // one entry per frame of the fight
    nlohmann::json Results;                       // every "match_results" record
    std::map<int, int> RankByPlayerId;
    // During the fight: how often a living bot died, and whether any bot's HP fell below its
    // maximum.
    int Deaths = 0;
    bool AnyHurt = false;
};

class ComposedServerFixture : public DedicatedServerProcessFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the start-up chain to "available" (the server link's id is `linkId`).
    void StartServer(const std::string& linkId = "compose-test");
    // Sends the configuration over the server link and runs the match until the process
    // quits (or `gameSecondsLimit` of game time pass). Frames are `dt` long.
    MatchRun RunMatch(const std::string& config, double gameSecondsLimit, double dt = 0.1);
    nlohmann::json LinkServer() const;
    int Calls(const std::string& ep) const;
    // Steps frames without waiting on sockets until `done`, bounded by real seconds.
    bool StepUntil(const std::function<bool()>& done, double realSecondsLimit, double dt = 0.1);

    // Called after every frame of the fight that RunMatch steps (none: nothing).
    std::function<void()> EachFightFrame;
    // Runs once, on the first frame of the fight of the match RunMatch runs.
    std::function<void()> OnFightStarted;

    std::string _linkId;
    int _quits = 0;
    double _quitAt = -1.0;
    int _quitExitCode = -1;  // the status the end of the match quit with
    std::vector<int> _exitCodes;
    std::shared_ptr<void> _flow;
};

// A bots-only configuration: `maxPlayers` bots of the match type.
std::string BotsOnlyConfig(const std::string& matchType, int seed, int maxPlayers);

// A match settings row for territory control: the built-in rows give its turrets no hit points,
// so no team could ever capture one.
inline constexpr const char* TerritoryControlSettingsRow =
    R"({"match_type": "territory_control", "is_tournament": false, "max_match_time": 1000, "structure_hp": 3000})";

// `config` with `row` (JSON; none when null) as its one match settings row.
inline std::string WithSettingsRow(const std::string& config, const char* row) {
    if (!row) return config;
    nlohmann::json json = nlohmann::json::parse(config);
    json["models"]["match_settings_v1"] = nlohmann::json::array({nlohmann::json::parse(row)});
    return json.dump();
}

}  // namespace Ruvo::Testing
