// Bots let go of a dead enemy at once on a composed dedicated server: in a whole bots-only
// battle royale no living bot holds a dead player as its target after any frame of the fight,
// and a bot whose target was killed chooses its next enemy within the enemy setter's half
// second.
#include <gtest/gtest.h>

#include <map>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Time.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::IBotPlayer;
using Ruvo::Match::MatchManager;

class BotRetargetTest : public ComposedServerFixture {};

TEST_F(BotRetargetTest, AKillRetargetsTheBotsThatAimedAtTheDeadAtOnce) {
    // The enemy setter's minimum between two choices, and one frame.
    constexpr double RetargetWithin = 0.5 + 0.1 + 1e-6;
    struct Loss {
        double At;
        bool Retargeted = false;
    };
    std::map<int, IBotPlayer*> lastTarget;  // bot id -> its target after the last frame
    std::map<int, Loss> losses;             // bot id -> its open loss of a target to a death
    int deadTargetsHeld = 0, targetsLostToDeaths = 0, retargetedInTime = 0;
    std::string firstDeadTarget;

    EachFightFrame = [&] {
        auto* manager = MatchManager::Current();
        auto* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
        if (!entities || manager->MatchEnded()) return;
        const double now = Engine::Time::GameTime();
        for (auto* player : entities->Players()) {
            auto* bot = dynamic_cast<IBotPlayer*>(player);
            if (!bot || !bot->IsAlive() || !bot->TargetsManager()) continue;
            IBotPlayer* target = bot->TargetsManager()->BestEnemyTarget();
            if (target && !target->IsAlive()) {
                if (deadTargetsHeld++ == 0)
                    firstDeadTarget = "bot " + std::to_string(bot->Id()) + " holds dead player " +
                                      std::to_string(target->Id()) + " at " + std::to_string(now);
            }
            IBotPlayer* before = lastTarget[bot->Id()];
            if (before && !before->IsAlive() && before != target) {
                ++targetsLostToDeaths;
                losses[bot->Id()] = {now};
            }
            if (auto it = losses.find(bot->Id()); it != losses.end() && target && target->IsAlive()) {
                if (now - it->second.At <= RetargetWithin) ++retargetedInTime;
                losses.erase(it);
            }
            lastTarget[bot->Id()] = target;
        }
    };
    StartServer();
    const MatchRun run = RunMatch(BotsOnlyConfig("battle_royale", 7, 6), 600.0);
    EachFightFrame = {};
    ASSERT_TRUE(run.Ended);
    ASSERT_GT(run.Deaths, 1);
    EXPECT_EQ(deadTargetsHeld, 0) << firstDeadTarget;
    ASSERT_GT(targetsLostToDeaths, 0) << "no bot ever aimed at a player that then died";
    EXPECT_GT(retargetedInTime, 0) << targetsLostToDeaths << " targets lost to deaths, none re-chosen in time";
}

}  // namespace
}  // namespace Ruvo::Testing
