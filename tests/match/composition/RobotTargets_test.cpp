// The training arena's robots on a composed dedicated server: the players' target store finds
// the nearest robot (what tap-to-fire aims at), in range and, when asked, in sight; the robot
// found is one a shot can damage.
#include <gtest/gtest.h>

#include <limits>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "match/arena/npcs/ArenaRobots.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/combat/IDamageReceiver.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::MatchManager;

class RobotTargetsTest : public ComposedServerFixture {};

TEST_F(RobotTargetsTest, ThePlayersTargetStoreFindsTheNearestRobot) {
    StartServer();
    backend->Post("/__test/link/initialize_game", {{"config", BotsOnlyConfig("training", 7, 2)}});
    auto robots = [] {
        auto* arenaRobots = Ruvo::Match::ArenaRobots::Current();
        auto* manager = arenaRobots ? arenaRobots->Manager() : nullptr;
        return manager ? &manager->AuthorityEntities() : nullptr;
    };
    ASSERT_TRUE(PumpUntil([&] {
        auto* manager = MatchManager::Current();
        auto* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
        return entities && !entities->Players().empty() && robots() && !robots()->empty();
    }));
    auto* shooter = dynamic_cast<Ruvo::Match::IBotPlayer*>(MatchManager::Current()->PlayerEntitiesManager()->Players()[0]);
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(shooter->TargetsManager(), nullptr);

    // The nearest robot, measured as the search measures (from the search height).
    const glm::vec3 from = shooter->Position();
    const Ruvo::Match::AuthorityNonePlayerArenaEntity* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const auto& [id, robot] : *robots()) {
        const glm::vec3 d = robot->Position() - glm::vec3(from.x, 1.0f, from.z);
        if (glm::length(d) < nearestDistance) nearestDistance = glm::length(d), nearest = robot;
    }
    ASSERT_NE(nearest, nullptr);

    Engine::Component* found = shooter->TargetsManager()->GetClosestNonePlayerEntity(nearestDistance + 0.5f, false);
    ASSERT_NE(found, nullptr) << "no robot within " << nearestDistance + 0.5f;
    EXPECT_EQ(found, static_cast<const Engine::Component*>(nearest));
    auto* receiver = dynamic_cast<Ruvo::Match::IDamageReceiver*>(found);
    ASSERT_NE(receiver, nullptr);
    EXPECT_TRUE(receiver->IsAlive());
    // Out of range: none.
    EXPECT_EQ(shooter->TargetsManager()->GetClosestNonePlayerEntity(0.1f, false), nullptr);
}

}  // namespace
}  // namespace Ruvo::Testing
