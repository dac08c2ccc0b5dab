// Whole-match properties of bots-only matches on the composed dedicated server: the storm
// closes by its settings and hurts those outside it, the arena skins arrive from the backend,
// coin capture keeps its spawn points in layout order and the teams' counts rise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "contracts/match/IMatchManagerArenaQueries.h"
#include "contracts/players/IBotPlayer.h"
#include "contracts/players/IPlayer.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaAssets.h"
#include "match/arena/MatchArenaSkinUtils.h"
#include "match/arena/Storm.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "engine/content/Resources.h"
#include "engine/core/Time.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::MatchManager;

// `config` with `rows` (a JSON array) as its storm settings table.
std::string WithStormRows(const std::string& config, const char* rows) {
    nlohmann::json json = nlohmann::json::parse(config);
    json["models"]["match_storm_settings_v1"] = nlohmann::json::parse(rows);
    return json.dump();
}

std::vector<Ruvo::Match::IBotPlayer*> Bots() {
    std::vector<Ruvo::Match::IBotPlayer*> out;
    MatchManager* manager = MatchManager::Current();
    auto* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
    if (!entities) return out;
    for (auto* player : entities->Players())
        if (auto* bot = dynamic_cast<Ruvo::Match::IBotPlayer*>(player)) out.push_back(bot);
    return out;
}

class MatchPropertiesTest : public ComposedServerFixture {};

// A storm of radius 3 over spawn points 30 from the centre: shown at 43 until the delay is
// over, it settles on 3, then closes at its shrink speed (times the match speed) and hits each
// bot outside it by its damage once per period.
TEST_F(MatchPropertiesTest, StormClosesByItsSettingsAndHurtsThoseOutside) {
    constexpr float InitialRadius = 3.0f, ShrinkSpeed = 0.5f, Delay = 1.0f;
    constexpr int Damage = 100;
    const char* rows = R"([{"match_type": "battle_royale", "damage": 100, "initial_radius": 3, "shrink_speed": 0.5,
                          "damage_period": 1.0, "activation_delay": 1.0}])";
    struct Sample {
        double Time = 0.0;
        float Radius = 0.0f;
        float Multiplier = 1.0f;
        std::map<int, int> Hp;         // living bots
        std::map<int, bool> Outside;   // living bots outside the circle
    };
    std::vector<Sample> samples;
    EachFightFrame = [&] {
        Ruvo::Match::Storm* storm = Ruvo::Match::Storm::Instance();
        if (!storm || !storm->IsAttachedToNetwork()) return;
        Sample s;
        s.Time = Engine::Time::GameTime();
        s.Radius = storm->SafeRdius();
        s.Multiplier = Ruvo::Match::MatchUtils::MatchSpeedMultiplier();
        for (auto* bot : Bots()) {
            if (!bot->IsAlive()) continue;
            s.Hp[bot->Id()] = bot->HP();
            s.Outside[bot->Id()] = Ruvo::Match::Storm::IsPositionInStorm(bot->Position(), 0.0f);
        }
        samples.push_back(std::move(s));
    };
    StartServer();
    MatchRun run = RunMatch(WithStormRows(BotsOnlyConfig("battle_royale", 7, 4), rows), 600.0);
    ASSERT_TRUE(run.Ended);
    ASSERT_GT(samples.size(), 10u) << "no storm during the fight";

    EXPECT_FLOAT_EQ(samples.front().Radius, InitialRadius + Ruvo::Match::Storm::INACTIVE_STORM_RADIUS_ADDON);
    // Never wider again, still until the delay after the fight's start is over, settled on the
    // initial radius before it closes in further at its speed, and hitting those outside.
    bool settled = false;
    double expectedShrink = 0.0, shrunk = 0.0;
    int hitsOutside = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const Sample& a = samples[i - 1];
        const Sample& b = samples[i];
        EXPECT_LE(b.Radius, a.Radius + 1e-3f) << "at " << b.Time;
        if (b.Time < run.FightStartedAt + Delay - 0.2) EXPECT_FLOAT_EQ(b.Radius, a.Radius) << "at " << b.Time;
        if (!settled && b.Radius < InitialRadius + 1.0f) settled = true;
        if (settled && a.Radius < InitialRadius - 0.01f && b.Radius > 0.0f && a.Multiplier == b.Multiplier) {
            expectedShrink += ShrinkSpeed * b.Multiplier * (b.Time - a.Time);
            shrunk += a.Radius - b.Radius;
        }
        for (const auto& [id, hp] : b.Hp)
            if (auto before = a.Hp.find(id); before != a.Hp.end() && a.Outside.at(id) && before->second - hp == Damage)
                ++hitsOutside;
    }
    EXPECT_TRUE(settled);
    EXPECT_LT(samples.back().Radius, InitialRadius - 0.5f);
    ASSERT_GT(expectedShrink, 0.5);
    EXPECT_NEAR(shrunk / expectedShrink, 1.0, 0.1) << "closed " << shrunk << " for " << expectedShrink;
    EXPECT_GT(hitsOutside, 0) << "nobody outside the storm was hurt";
}

// Up to the arena: the backend's rows of today's arena skins are cached (no fallback to seed 0),
// and the coin capture arena keeps its team spawn points in the layout's order while a royale
// arena shuffles its spawn points.
struct SpawnOrderCase {
    const char* MatchType;
    bool InLayoutOrder;
};

class ArenaStartTest : public ComposedServerFixture, public ::testing::WithParamInterface<SpawnOrderCase> {};

TEST_P(ArenaStartTest, ArenaSkinsArriveAndSpawnPointOrderFollowsTheMatchType) {
    const SpawnOrderCase c = GetParam();
    // Fetched anew by this server: the cache is emptied, the composition's query kept.
    using Ruvo::Infrastructure::Utils::MatchArenaSkinUtils;
    auto query = MatchArenaSkinUtils::SendQuery;
    MatchArenaSkinUtils::ResetForTesting();
    MatchArenaSkinUtils::SendQuery = query;
    {
        StartServer();
        backend->Post("/__test/link/initialize_game", {{"config", BotsOnlyConfig(c.MatchType, 7, 4)}});
        // The backend's replies before the configuration come on real I/O.
        ASSERT_TRUE(PumpUntil([] { return MatchManager::Current() && MatchManager::Current()->DidAuthorityFlowStart; }));
        ASSERT_TRUE(StepUntil(
            [] {
                ::Arena* arena = Ruvo::Match::Composition::CurrentArena();
                return arena && arena->Initialized();
            },
            30.0));
        // Asked for by the table's name alone.
        bool asked = false;
        for (const auto& line : log.Sink().Lines())
            if (line.text.ends_with("Quindle GQL: match_daily_arena_skin")) asked = true;
        EXPECT_TRUE(asked);
        EXPECT_FALSE(log.Contains("arena skin seeds failed"));
        EXPECT_FALSE(log.Contains("arena skin seeds did not arrive"));
        const auto& skins = MatchArenaSkinUtils::CachedData();
        ASSERT_TRUE(skins.has_value());
        EXPECT_FALSE(skins->empty());
        EXPECT_NE(dynamic_cast<const Ruvo::Match::IMatchManagerArenaQueries*>(Ruvo::Match::MatchService::Manager()),
                  nullptr);

        // The arena's points against the layout of the scene that was chosen (the one with the
        // same points).
        ::Arena* arena = Ruvo::Match::Composition::CurrentArena();
        std::vector<std::pair<float, float>> points;
        if (c.InLayoutOrder)
            for (const auto& ref : arena->TeamPlayerSpawnPoints())
                points.emplace_back(ref.Point->Position().x, ref.Point->Position().z);
        else
            for (auto* point : arena->PlayerSpawnPoints()) points.emplace_back(point->Position().x, point->Position().z);
        ASSERT_GT(points.size(), 2u);
        std::vector<std::string> scenes;
        for (const auto& resource : Engine::Resources::LoadAll("MatchTypes"))
            if (resource.data.value("_id", std::string()) == c.MatchType)
                for (const auto& scene : resource.data.value("_defaultArenaScenes", nlohmann::json::array()))
                    scenes.push_back(scene);
        ASSERT_FALSE(scenes.empty());
        bool found = false;
        for (const auto& scene : scenes) {
            const auto layout = Ruvo::Match::Layout::ArenaLayoutData::Load(Ruvo::ArenaAssets::LayoutOfScene(scene));
            std::vector<std::pair<float, float>> expected;
            for (const auto& p : c.InLayoutOrder ? layout.TeamPlayerSpawnPoints : layout.PlayerSpawnPoints)
                expected.emplace_back(p.At.Position.x, p.At.Position.z);
            auto sorted = points, sortedExpected = expected;
            std::sort(sorted.begin(), sorted.end());
            std::sort(sortedExpected.begin(), sortedExpected.end());
            if (sorted != sortedExpected) continue;
            found = true;
            EXPECT_EQ(points == expected, c.InLayoutOrder);
        }
        EXPECT_TRUE(found) << "no layout of the match type has the arena's spawn points";
    }
}

INSTANTIATE_TEST_SUITE_P(SpawnOrders, ArenaStartTest,
                         ::testing::Values(SpawnOrderCase{"practice", true}, SpawnOrderCase{"battle_royale", false}),
                         [](const auto& info) { return std::string(info.param.MatchType); });

}  // namespace
}  // namespace Ruvo::Testing

namespace Ruvo::Testing {
namespace {

// In the team objective matches every team's count rises during the fight: currency in base
// busters and quick and dirty (two teams), the score in territory control (four). In coin
// capture the count rises only by deposits at the own base, which the bots hold back until they
// carry a lot: there every team's members carry coins and the winner's count rises.
struct TeamScoreCase {
    const char* MatchType;
    bool Score;      // the team's Score (else its Currency)
    size_t Teams;
    bool OnlyTheWinnersCount = false;
    const char* SettingsRow = nullptr;
};

class TeamScoresTest : public ComposedServerFixture, public ::testing::WithParamInterface<TeamScoreCase> {};

TEST_P(TeamScoresTest, EveryTeamsCountMoves) {
    const TeamScoreCase c = GetParam();
    std::map<int, int> highest, carried;  // team id -> highest count / coins a member carried
    EachFightFrame = [&] {
        MatchManager* manager = MatchManager::Current();
        auto* teams = manager ? manager->TeamsManager() : nullptr;
        if (!teams) return;
        for (auto* team : teams->AuthorityTeams()) {
            if (!team) continue;
            int& top = highest[team->Id()];
            top = std::max(top, c.Score ? team->Score() : team->Currency());
        }
        for (auto* bot : Bots()) {
            int& top = carried[dynamic_cast<Ruvo::Match::IPlayer*>(bot)->TeamId()];
            top = std::max(top, bot->Currency());
        }
    };
    StartServer();
    MatchRun run = RunMatch(WithSettingsRow(BotsOnlyConfig(c.MatchType, 7, 4), c.SettingsRow), 1200.0);
    ASSERT_TRUE(run.Ended);
    ASSERT_EQ(highest.size(), c.Teams);
    int moved = 0;
    for (const auto& [team, top] : highest) {
        if (top > 0) ++moved;
        if (!c.OnlyTheWinnersCount) EXPECT_GT(top, 0) << "team " << team;
        if (c.OnlyTheWinnersCount) EXPECT_GT(carried[team], 0) << "team " << team << " never carried a coin";
    }
    EXPECT_GT(moved, 0);
}

INSTANTIATE_TEST_SUITE_P(TeamTypes, TeamScoresTest,
                         ::testing::Values(TeamScoreCase{"practice", false, 2, true},
                                           TeamScoreCase{"base_busters", false, 2},
                                           TeamScoreCase{"quick_and_dirty", false, 2},
                                           TeamScoreCase{"territory_control", true, 4, false, TerritoryControlSettingsRow}),
                         [](const auto& info) { return std::string(info.param.MatchType); });

}  // namespace
}  // namespace Ruvo::Testing
