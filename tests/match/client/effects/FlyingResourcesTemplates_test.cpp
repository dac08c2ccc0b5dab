// The UI kit's manager flying the real flights its templates make.
#include "match/client/effects/FlyingResourcesTemplates.h"

#include <gtest/gtest.h>

#include "contracts/lobby/FlyingResourcesPositionsData.h"
#include "match/client/effects/FlyingResources.h"
#include "shell/ui/flying/FlyingResourcesManager.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Ruvo::UI;

TEST(FlyingResourcesTemplates, TheManagersFlightsAreRealAndGoAway) {
    Engine::Testing::TestRuntime rt;
    auto* root = Engine::GameObject::Create("Flights");
    // The manager sleeps until its container and templates are set, so it does not wake half
    // configured.
    root->SetActive(false);
    auto* manager = root->AddComponent<FlyingResourcesManager>();
    auto* container = Engine::GameObject::Create("Container", root);
    manager->_flyingResourcesContainer = Engine::Handle<Engine::GameObject>(container);
    Ruvo::Match::Effects::UseFlyingResourcesTemplates(*manager);
    root->SetActive(true);
    auto* positions = Engine::GameObject::Create("Screen")->AddComponent<FlyingResourcesPositionsData>();
    auto* counter = Engine::GameObject::Create("Coins");
    counter->GetTransform().SetPosition({300, 40, 0});
    // Ties the coin type to the counter's object, which gives the flight its end point.
    positions->_flyingResourcesEndPositionDatas = {{FlyingResourceType::RuvoCoins, counter}};
    manager->SetResourcesPositions(positions);

    int last = 0;
    auto* flight = manager->FlyResources(FlyingResourceType::RuvoCoins, 45, ReceivedResourcesOrigin::Match);
    ASSERT_NE(dynamic_cast<Ruvo::Match::Effects::FlyingResources*>(flight), nullptr);
    // Subscribing after the launch is early enough, because no frame has run yet. The count of
    // exactly 1 also rules out that both the particles' end and the fail-safe report the last
    // arrival.
    flight->LastCurrencyReachedTarget.Add([&] { ++last; });
    EXPECT_EQ(flight->GetGameObject().GetComponentInChildren<Engine::UI::Text>()->GetText(), "+45");
    EXPECT_EQ(manager->Flights().size(), 1u);
    rt.StepFrames(120, 0.05);  // 6 s: past the fail-safe and the destruction
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(manager->Flights().empty());
}

}  // namespace
