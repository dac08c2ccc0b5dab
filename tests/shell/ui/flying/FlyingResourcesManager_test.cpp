/*
 * Drives the manager that launches currency flights, with a recording flight registered under the
 * template name the manager is given. A screen hands over its points through
 * SetResourcesPositions; FlyResources then picks the start from the origin of the reward and the
 * target from the resource type, and the flight keeps the numbers passed to its Activate.
 * Destroying a flight is spread over two moments, the Destroy call and the later OnDestroy, so
 * tests step the runtime before they expect the manager's list to be empty. The last test needs no
 * manager and checks the static mapping from scene names to origins.
 */
#include "shell/ui/flying/FlyingResourcesManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Ruvo::UI;

namespace {

// A flight that records how it was started and goes when told.
class TestFlight : public FlyingResources {
public:
    // -1 marks a flight that was never activated, since no test passes a negative count.
    int count = -1, emitted = -1;
    glm::vec3 start{0.0f}, target{0.0f};
    // Holds names rather than pointers, so the order can still be read once the objects are gone.
    // It is static and outlives each test, which is why SetUp clears it.
    static inline std::vector<std::string> destroyedOrder;
    void Activate(int currencyCount, int emissionCount, const glm::vec3& s, const glm::vec3& t) override {
        count = currencyCount;
        emitted = emissionCount;
        start = s;
        target = t;
    }
    // Notes the name at the moment of the call, not in OnDestroy, so the list shows the order in
    // which the manager asked. The flag makes a repeated call do nothing, and a name is entered
    // once.
    void Destroy() override {
        if (gone) return;
        gone = true;
        destroyedOrder.push_back(GetGameObject().Name());
        // The qualification is needed: inside this class a plain Destroy finds the member without
        // parameters.
        Engine::Destroy(&GetGameObject());
    }
    // Setting the flag here too means that a Destroy call arriving after the object was torn down
    // another way returns early and adds no name.
    void OnDestroy() override {
        gone = true;
        Destroyed.Invoke(this);
    }
    bool gone = false;
};

class FlyingResourcesManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda copies the pointer, not the number, so the copies of the template count on
        // together. A new counter for each test makes its first flight "Flight0".
        auto n = std::make_shared<int>(0);
        SceneManager::RegisterTemplate("Flight", [n](GameObject& go) {
            go.SetName("Flight" + std::to_string((*n)++));
            go.AddComponent<TestFlight>();
        });
        auto* root = GameObject::Create("Flights");
        // The root stays inactive until the container, the templates and the limit are filled in,
        // so that the manager is activated fully wired.
        root->SetActive(false);
        manager = root->AddComponent<FlyingResourcesManager>();
        container = GameObject::Create("Container", root);
        manager->_flyingResourcesContainer = container;
        // Both resource types share one template, so a flight's name tells its place in the order
        // of creation and not its type.
        manager->_flyingRuvoCoinsTemplate = manager->_flyingGemTemplate = "Flight";
        manager->_maxFlyingResourcesAmount = 20;
        root->SetActive(true);
        TestFlight::destroyedOrder.clear();
    }
    GameObject* Point(const std::string& name, glm::vec3 at) {
        auto* go = GameObject::Create(name);
        go->GetTransform().SetPosition(at);
        return go;
    }
    // Supplies a target for both currencies but a start for InboxMessage and Match alone, which
    // leaves the other origins to take the fallback path.
    FlyingResourcesPositionsData* Positions() {
        auto* data = GameObject::Create("Screen")->AddComponent<FlyingResourcesPositionsData>();
        data->_flyingResourcesEndPositionDatas = {{FlyingResourceType::Gems, Point("GemCounter", {100, 50, 0})},
                                                  {FlyingResourceType::RuvoCoins, Point("Coins", {90, 50, 0})}};
        data->_flyingResourcesStartPositionDatas = {
            {FlyingResourceStartPositionType::InboxMessage, Point("Inbox", {10, 20, 0})},
            {FlyingResourceStartPositionType::Match, Point("MatchOrigin", {1, 2, 0})}};
        return data;
    }
    Testing::TestRuntime rt;
    FlyingResourcesManager* manager = nullptr;
    GameObject* container = nullptr;
};

TEST_F(FlyingResourcesManagerTest, FlightsStartAtTheirOriginCappedInIcons) {
    manager->SetResourcesPositions(Positions());
    auto* flight = static_cast<TestFlight*>(manager->FlyResources(FlyingResourceType::Gems, 250,
                                                                  ReceivedResourcesOrigin::InboxMessage));
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->count, 250);
    // The amount stays 250 for the flight to count, while the icons stop at the limit from SetUp:
    // min(250, 20) = 20.
    EXPECT_EQ(flight->emitted, 20);
    EXPECT_EQ(flight->start, glm::vec3(10, 20, 0));
    EXPECT_EQ(flight->target, glm::vec3(100, 50, 0));
    EXPECT_EQ(flight->GetGameObject().Parent(), container);

    ScopedLogCapture log;
    // This origin has no start of its own, so the flight leaves from the Match point at (1, 2, 0).
    // Five coins are below the limit of 20 and give five icons.
    auto* fallback = static_cast<TestFlight*>(manager->FlyResources(FlyingResourceType::RuvoCoins, 5,
                                                                    ReceivedResourcesOrigin::Ruvotore));
    EXPECT_TRUE(log.Contains("Unkown origin Ruvotore"));
    EXPECT_EQ(fallback->start, glm::vec3(1, 2, 0));
    EXPECT_EQ(fallback->emitted, 5);
    EXPECT_EQ(manager->Flights().size(), 2u);
}

TEST_F(FlyingResourcesManagerTest, HandOversSkipUnknownStartsAndEndEarlierFlights) {
    manager->SetResourcesPositions(Positions());
    manager->FlyResources(FlyingResourceType::Gems, 3, ReceivedResourcesOrigin::InboxMessage);
    ASSERT_EQ(manager->Flights().size(), 1u);

    // This screen brings one start point, which the manager skips with a log line, and no end
    // points. The handover still ends the flight launched for the screen before it.
    auto* data = GameObject::Create("Other")->AddComponent<FlyingResourcesPositionsData>();
    data->_flyingResourcesStartPositionDatas = {
        {FlyingResourceStartPositionType::RuvanSelection, Point("Selection", {7, 7, 7})}};
    ScopedLogCapture log;
    manager->SetResourcesPositions(data);
    EXPECT_TRUE(log.Contains("RuvanSelection was not set"));
    // The ended flight leaves the list only when the frame has run its destruction.
    rt.Step();
    EXPECT_TRUE(manager->Flights().empty());
    // Points the new screen did not mention keep their earlier value.
    auto* flight = static_cast<TestFlight*>(
        manager->FlyResources(FlyingResourceType::Gems, 1, ReceivedResourcesOrigin::InboxMessage));
    EXPECT_EQ(flight->start, glm::vec3(10, 20, 0));
    manager->SetResourcesPositions(nullptr);  // nothing happens
    EXPECT_EQ(manager->Flights().size(), 1u);
}

TEST_F(FlyingResourcesManagerTest, PositionsNeverHandedOverFallBackToTheContainer) {
    // Moved away from zero so that the fallback start cannot be mistaken for the flight's initial
    // value.
    container->GetTransform().SetPosition({4, 4, 0});
    ScopedLogCapture log;
    auto* flight = static_cast<TestFlight*>(
        manager->FlyResources(FlyingResourceType::Gems, 2, ReceivedResourcesOrigin::ShopOffer));
    ASSERT_NE(flight, nullptr);
    EXPECT_TRUE(log.Contains("the origin ShopOffer was never handed over"));
    EXPECT_TRUE(log.Contains("the end point Gems was never handed over"));
    EXPECT_EQ(flight->start, glm::vec3(4, 4, 0));
}

TEST_F(FlyingResourcesManagerTest, DestroyAllGoesNewestFirstAndEmptiesTheList) {
    manager->SetResourcesPositions(Positions());
    // The names follow creation, Flight0 to Flight2, so newest first reads as descending numbers.
    // The order can be checked before the next frame because TestFlight notes it in Destroy.
    for (int i = 0; i < 3; ++i) manager->FlyResources(FlyingResourceType::Gems, 1, ReceivedResourcesOrigin::Match);
    manager->DestroyAllFlyingResources();
    EXPECT_EQ(TestFlight::destroyedOrder, std::vector<std::string>({"Flight2", "Flight1", "Flight0"}));
    rt.Step();
    EXPECT_TRUE(manager->Flights().empty());
}

TEST_F(FlyingResourcesManagerTest, ASecondManagerDestroysItself) {
    ScopedLogCapture log;
    auto* second = GameObject::Create("Second");
    // Taken before the component is added, because the object is destroyed as a result; after the
    // step a raw pointer could no longer be asked about it.
    Handle<GameObject> handle = second;
    second->AddComponent<FlyingResourcesManager>();
    EXPECT_TRUE(log.Contains("Destroying duplication of FlyingResourcesManager"));
    rt.Step();
    EXPECT_TRUE(handle.IsDestroyed());
    EXPECT_EQ(FlyingResourcesManager::Instance(), manager);
}

TEST(FlyingResourcesOrigin, TheLastSceneNamesWhereRewardsCameFrom) {
    // Several scenes may share an origin: both Characters and CharacterInfoScreen give RuvanRoad.
    // An empty scene name gives Match.
    const std::pair<const char*, ReceivedResourcesOrigin> cases[] = {
        {"RoadsAndMission", ReceivedResourcesOrigin::RuvoRoad},
        {"OpenRuvoBox", ReceivedResourcesOrigin::RuvoBox},
        {"CharacterInfoScreen", ReceivedResourcesOrigin::RuvanRoad},
        {"Characters", ReceivedResourcesOrigin::RuvanRoad},
        {"Shop", ReceivedResourcesOrigin::ShopOffer},
        {"Mailbox", ReceivedResourcesOrigin::InboxMessage},
        {"Tournament Info", ReceivedResourcesOrigin::TournamentMatch},
        {"Tournaments", ReceivedResourcesOrigin::TournamentMatch},
        {"MainMenu", ReceivedResourcesOrigin::Match},
        {"Match", ReceivedResourcesOrigin::Match},
        {"", ReceivedResourcesOrigin::Match},
    };
    for (const auto& [scene, origin] : cases)
        EXPECT_EQ(FlyingResourcesManager::OriginForScene(scene), origin) << scene;
}

}  // namespace
