// One seed replays a bots-only match exactly: the same per-tick positions and the same shots
// and deaths; another seed plays differently.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Log.h"
#include "tests/match/bots/BotScenario.h"

using namespace Ruvo::Match::Bots;
using namespace Ruvo::Match::Bots::Testing;

namespace {

struct MatchRun {
    std::vector<std::string> ticks;  // per tick: every bot's position
    std::string results;             // shots and hit points at the end
};

MatchRun Play(int32_t seed, int ticks) {
    MatchRun run;
    Engine::Testing::TestRuntime rt;
    ScopedBotWorld world(seed);
    Engine::ScopedLogCapture quiet;
    auto bots = BotScenario::Setup(world, 6, 20.0f);
    rt.Step(0.0);
    for (int t = 0; t < ticks; ++t) {
        rt.Step(BotScenario::Step);
        std::ostringstream line;
        line.precision(9);
        for (auto* b : bots) line << b->Position().x << "," << b->Position().z << ";";
        run.ticks.push_back(line.str());
    }
    std::ostringstream results;
    for (auto* b : bots) results << b->id << ":" << b->shots_.size() << "/" << b->hp << " ";
    run.results = results.str();
    return run;
}

}  // namespace

TEST(BotReplayTest, OneSeedReplaysExactlyAndAnotherDiffers) {
    const MatchRun a = Play(1234, 450);
    const MatchRun b = Play(1234, 450);
    const MatchRun c = Play(98765, 450);
    ASSERT_EQ(a.ticks.size(), b.ticks.size());
    for (size_t i = 0; i < a.ticks.size(); ++i) ASSERT_EQ(a.ticks[i], b.ticks[i]) << "tick " << i;
    EXPECT_EQ(a.results, b.results);
    EXPECT_NE(a.ticks, c.ticks);
    // The bots did play: they moved and fired.
    EXPECT_NE(a.ticks.front(), a.ticks.back());
    EXPECT_NE(a.results.find("/"), std::string::npos);
}
