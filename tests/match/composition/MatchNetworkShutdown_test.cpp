// The reset's stop of a running local match's networking: the layer stops at once, the players'
// and the arena's network objects go, the connection service stays for the next start-up.
#include "match/composition/MatchNetworkShutdown.h"

#include <gtest/gtest.h>

#include <vector>

#include "contracts/matchnet/MatchNetworkServiceHooks.h"
#include "engine/core/World.h"
#include "engine/netcode/EntityBehaviour.h"
#include "match/core/MatchManager.h"
#include "match/players/Player.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

class MatchNetworkShutdownTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override { Ruvo::Match::MatchNetworkShutdown::Install(); }
    static int EntityBehaviourObjects() {
        int count = 0;
        for (auto* object : Engine::World::AllObjects(true))
            for (const auto& c : object->Components())
                if (dynamic_cast<Engine::Net::IEntityBehaviour*>(c.get())) {
                    ++count;
                    break;
                }
        return count;
    }
};

}  // namespace

TEST_F(MatchNetworkShutdownTest, ARunningLocalMatchLosesItsNetworkAndItsNetworkObjects) {
    Ruvo::Match::MatchNetworkShutdown::ShutdownImmediateAndDestroyEntities();  // nothing running yet: harmless
    ShortMatch("battle_royale", 60);
    ASSERT_NE(RunUntilFightStart("battle_royale", 4), nullptr);
    ASSERT_NE(network->Layer(), nullptr);
    ASSERT_TRUE(network->Layer()->IsRunning());
    const auto players = Engine::World::FindObjectsOfType<Ruvo::Match::Player>(true);
    ASSERT_GE(players.size(), 4u);  // the host's and the phone's copies
    std::vector<Engine::Handle<Engine::GameObject>> playerObjects;
    for (auto* p : players) playerObjects.emplace_back(&p->GetGameObject());
    ASSERT_FALSE(network->Layer()->Entities().empty());
    ASSERT_GT(EntityBehaviourObjects(), 0);

    MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities();
    EXPECT_FALSE(network->Layer()->IsRunning());
    EXPECT_TRUE(network->Layer()->Entities().empty());
    rt.Step();
    for (const auto& object : playerObjects) EXPECT_EQ(object.Get(), nullptr) << "a player's object outlived the reset";
    // The match's lists lose the destroyed players: nothing reaches them through the manager.
    if (auto* manager = Ruvo::Match::MatchManager::Current()) {
        ASSERT_NE(manager->PlayerEntitiesManager(), nullptr);
        EXPECT_TRUE(manager->PlayerEntitiesManager()->Players().empty());
        EXPECT_EQ(manager->LocalPlayer(), nullptr);
    }
    EXPECT_EQ(EntityBehaviourObjects(), 0);
    EXPECT_EQ(Ruvo::Match::Networking::MatchNetworkService::Instance(), network);
    rt.StepFrames(30, 1.0 / 30.0);  // the frames after it run without the match's objects
}
