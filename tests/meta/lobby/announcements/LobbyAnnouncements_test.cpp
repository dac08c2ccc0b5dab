/*
 * Checks how gains queued under a screen's name become flying icons and counter movement when that
 * screen shows them. Announcements go into LobbyAnnouncementsManager, directly or through the
 * installed hook, where gains of the same kind and origin merge; showing a queue plays it one
 * entry at a time and resolves the returned promise at the end. The real flying resources manager
 * runs here, but its templates create HandFlight objects, so nothing lands until a test calls
 * Land. The started flights are kept in a static list, which SetUp has to clear before each test.
 */
#include <gtest/gtest.h>

#include "contracts/lobby/AccountGainAnnouncements.h"
#include "contracts/ui/FlyingResources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/data/MatchContext.h"
#include "meta/lobby/announcements/LobbyAnnouncements.h"
#include "meta/lobby/announcements/LobbyAnnouncementsInstall.h"
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"
#include "shell/ui/flying/FlyingResourcesManager.h"
#include "engine/ui/Text.h"
#include "shell/ui/progress/NumericProgressUI.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Lobby;
using Ruvo::UI::FlyingResources;
using Ruvo::UI::FlyingResourcesManager;

namespace {

// A flight the test lands by hand: it records its count and raises its arrivals when told.
class HandFlight : public FlyingResources {
public:
    // Stays -1 until Activate is called, so a flight that never started cannot be mistaken for one
    // with a count of 0.
    int count = -1;
    // Static because the manager creates the flights from a template and the test has no other way
    // to get at them. It holds plain pointers in order of start, which are of no use once the
    // objects are gone.
    static inline std::vector<HandFlight*> started;
    void Activate(int currencyCount, int, const glm::vec3&, const glm::vec3&) override {
        count = currencyCount;
        started.push_back(this);
    }
    void Destroy() override { Engine::Destroy(&GetGameObject()); }
    // Raises the two arrivals in the order of a real flight, first icon then last. The next queued
    // flight can start inside this call, so started may grow before it returns.
    void Land() {
        FirstCurrencyReachedTarget.Invoke();
        LastCurrencyReachedTarget.Invoke();
    }
};

// A shop-like screen: coins and gems counters only.
class ShopScreen : public ILobbyMenuInterface {
public:
    // Filled by SetUp. The other counters of the interface are not overridden, so asking this
    // screen for one of them falls to the base class.
    Ruvo::UI::NumericProgressUI* coins = nullptr;
    Ruvo::UI::NumericProgressUI* gems = nullptr;
    Ruvo::UI::NumericProgressUI* RuvoCoinsProgressUI() override { return coins; }
    Ruvo::UI::NumericProgressUI* GemsProgressUI() override { return gems; }
};

class LobbyAnnouncementsTest : public ::testing::Test {
protected:
    // Sets up the log sink, the flight template, the flying resources manager and two counters
    // that start at 100.
    void SetUp() override {
        Engine::Log::AddSink(sink);
        HandFlight::started.clear();
        Engine::SceneManager::RegisterTemplate("HandFlight", [](Engine::GameObject& go) { go.AddComponent<HandFlight>(); });
        auto* root = Engine::GameObject::Create("Flights");
        // Kept inactive while the manager is added and its fields are filled, so that activating
        // the root finds the container and the templates already in place.
        root->SetActive(false);
        auto* manager = root->AddComponent<FlyingResourcesManager>();
        manager->_flyingResourcesContainer = Engine::GameObject::Create("Container", root);
        // The three currencies share one template, so a test tells the flights apart by their
        // count and order.
        manager->_flyingRuvoCoinsTemplate = manager->_flyingGemTemplate = manager->_flyingDiamondTemplate = "HandFlight";
        root->SetActive(true);
        // Goes through the addresses of the screen's own pointers, so that the loop fills those
        // members and not copies of them.
        for (auto** counter : {&screen.coins, &screen.gems}) {
            auto* object = Engine::GameObject::Create("Counter");
            *counter = object->AddComponent<Ruvo::UI::NumericProgressUI>();
            (*counter)->_numericText = object->AddComponent<Engine::UI::Text>();
            (*counter)->SetProgressInstantly(100);
        }
    }
    // The sink list is static and outlives the fixture, so the sink is taken out by hand.
    void TearDown() override { Engine::Log::RemoveSink(sink); }
    Engine::Testing::TestRuntime rt;
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
    ShopScreen screen;
};

}  // namespace

TEST_F(LobbyAnnouncementsTest, GainsOfOneKindAndOriginFlyOnceSummedAndPlayInQueueOrder) {
    using O = Ruvo::UI::ReceivedResourcesOrigin;
    LobbyAnnouncementsManager::EnqueuePendingAnnouncement(std::make_shared<RuvoCoinsGainedAnnouncement>(150, 50, O::ShopOffer), "Shop");
    // Same kind and origin as the gain before it, so the two become one flight of 50 + 30 = 80.
    LobbyAnnouncementsManager::EnqueuePendingAnnouncement(std::make_shared<RuvoCoinsGainedAnnouncement>(180, 30, O::ShopOffer), "Shop");
    LobbyAnnouncementsManager::EnqueuePendingAnnouncement(std::make_shared<GemsGainedAnnouncement>(20, 5, O::ShopOffer), "Shop");
    // Coins again, but from another origin, so they do not join the first entry and keep their
    // place behind the gems.
    LobbyAnnouncementsManager::EnqueuePendingAnnouncement(std::make_shared<RuvoCoinsGainedAnnouncement>(200, 20, O::Match), "Shop");
    auto shown = LobbyAnnouncementsManager::ShowPendingAnnouncement(screen, "Shop");
    ASSERT_EQ(HandFlight::started.size(), 1u);  // one flight at a time, the next after the last icon
    EXPECT_EQ(HandFlight::started[0]->count, 80);
    HandFlight::started[0]->Land();
    // 40 frames of 0.05 s are 2 s, enough for the coins counter to finish counting from 100.
    rt.StepFrames(40, 0.05);
    EXPECT_EQ(screen.coins->_numericText->GetText(), "150");  // counted to the first gain's target
    ASSERT_EQ(HandFlight::started.size(), 2u);
    EXPECT_EQ(HandFlight::started[1]->count, 5);  // gems second
    // No frame is stepped after this: the third flight has to start from the landing itself.
    HandFlight::started[1]->Land();
    ASSERT_EQ(HandFlight::started.size(), 3u);
    EXPECT_EQ(HandFlight::started[2]->count, 20);  // the other origin's coins last
    // Two of three flights have landed, so the promise must still be pending; the last landing
    // resolves it.
    EXPECT_FALSE(shown.IsResolved());
    HandFlight::started[2]->Land();
    EXPECT_TRUE(shown.IsResolved());
    EXPECT_FALSE(LobbyAnnouncementsManager::HasPendingAnnouncement("Shop"));
}

// Covers the entries that have nothing to wait for: the promise has to be resolved when the call
// returns, without a frame being stepped.
TEST_F(LobbyAnnouncementsTest, NothingToFlyOrNothingToShowCompletesAtOnce) {
    using O = Ruvo::UI::ReceivedResourcesOrigin;
    // The selected match type differs from the "coin_rush" of the second announcement, so that
    // update has nothing to show on this screen.
    Ruvo::Infrastructure::Services::MatchContext::SetLobbySelectedMatchTypeId("battle_royale");
    LobbyAnnouncementsManager::EnqueuePendingAnnouncement(std::make_shared<DiamondsGainedAnnouncement>(10, 10, O::None), "Info");
    LobbyAnnouncementsManager::EnqueuePendingAnnouncement(std::make_shared<MatchBoxesAndTokensUpdateAnnouncement>("coin_rush", 2, 3), "Info");
    // One call works through both entries, the skipped flight and the update for the other match
    // type.
    EXPECT_TRUE(LobbyAnnouncementsManager::ShowPendingAnnouncement(screen, "Info").IsResolved());
    EXPECT_TRUE(HandFlight::started.empty());
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Info, "Skipping flying resources..."));
    EXPECT_TRUE(LobbyAnnouncementsManager::ShowPendingAnnouncement(screen, "NeverUsed").IsResolved());
    // Showing an unused queue is harmless, but taking from it gives null and logs an error, so a
    // caller asks HasPendingAnnouncement first.
    EXPECT_EQ(LobbyAnnouncementsManager::DequeuePendingAnnouncementData("NeverUsed"), nullptr);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "There are no pending rewards. make sure to call HasPendingReward before calling GetPendingRewardData"));
}

TEST_F(LobbyAnnouncementsTest, TheAccountsAnnouncedGainsReachTheQueueThroughTheInstalledHook) {
    // Connects the hook to the manager, and so has to run before the first call through
    // LobbyAnnouncementHooks.
    InstallLobbyAnnouncements();
    AccountGainAnnouncement gems;
    gems.Kind = AccountGainAnnouncementKind::GemsGained;
    gems.Delta = 7;
    gems.ResourceTarget = 27;
    gems.Origin = Ruvo::UI::ReceivedResourcesOrigin::RuvoRoad;
    LobbyAnnouncementHooks::EnqueuePendingAnnouncement(gems, "Shop");
    // The same gain again merges with the first: the delta becomes 7 + 7 = 14 and the target stays
    // 27.
    LobbyAnnouncementHooks::EnqueuePendingAnnouncement(gems, "Shop");
    auto next = LobbyAnnouncementsManager::DequeuePendingAnnouncementData("Shop");
    // The cast shows that the kind was turned into the right class. The raw pointer is valid while
    // next holds the object.
    auto* flight = dynamic_cast<GemsGainedAnnouncement*>(next.get());
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->Delta(), 14);
    EXPECT_EQ(flight->ResourceTarget(), 27);
    // One dequeue emptied the queue, so the two gains really were a single entry.
    EXPECT_FALSE(LobbyAnnouncementsManager::HasPendingAnnouncement("Shop"));
}

TEST_F(LobbyAnnouncementsTest, AScreenWithoutTheCounterAnAnnouncementNeedsFailsNotImplemented) {
    // The interface can be created as it is: its defaults throw, so a screen overrides just the
    // counters it has.
    ILobbyMenuInterface bare;
    EXPECT_THROW(bare.DiamondsProgressUI(), LobbyMenuNotImplemented);
    EXPECT_THROW(bare.OnStarsFlyingResourcesReached(), LobbyMenuNotImplemented);
}
