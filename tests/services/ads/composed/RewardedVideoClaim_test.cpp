// A client with no screen against the dev backend: the ad manager reads "ironsource_data" over
// the lobby once it is up, starts the placeholder network, shows a road video that the dev
// backend's ad server issues and rewards, and claims what the backend holds for the account.
#include <gtest/gtest.h>

#include <vector>

#include "backend/simple/QuindleConnector.h"
#include "contracts/ads/IronSourceManagerEvents.h"
#include "engine/platform/RewardedVideoNetwork.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/account/PlayerData.h"
#include "services/ads/IronSourceManager.h"
#include "services/ads/RewardedVideoRoadInstall.h"
#include "services/ads/RewardedVideoRoadLogicManager.h"
#include "services/ads/RewardedVideoRoadUIManager.h"
#include "contracts/lobby/LobbyMenuHooks.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Ads::IronSourceManager;
using Type = IronSourceManager::RewardedVideoType;

// Runs the real ad manager against a backend with a logged-in account. The lobby is left
// unconnected, so each test chooses when to call ConnectAndAuthenticate.
class RewardedVideoClaimTest : public AccountDevBackendFixture {
protected:
    void SetUp() override {
        AccountDevBackendFixture::SetUp();
        IronSourceManager::ResetForTesting();
        // Videos last 0 seconds by default, so they run to their end by themselves; tests of an
        // early close set a longer time.
        backend->Post("/__test/ads/duration", {{"seconds", 0}});
        auto* connector = Engine::GameObject::Create("Connector")->AddComponent<Harlo::Quindle::Simple::QuindleConnector>();
        // Keeps the connector from connecting by itself, which would take away the state before
        // the lobby is up.
        connector->_connectOnStart = false;
        connector->SetQuindleUrl(backend->HttpUrl());
        // The account is set up from the login reply, so the login comes first; the manager is
        // created once there is an account to pay.
        reply = Login();
        ClientServices_InitAccount();
        manager = Engine::GameObject::Create("Ads")->AddComponent<IronSourceManager>();
        // The three listeners write into one list, so a test checks the order of the events as
        // well as their number.
        IronSourceManager::OnGemsReceived.Add([this](int gems) { received.push_back("gems " + std::to_string(gems)); });
        IronSourceManager::OnRewardedVideoWatched.Add([this](Type) { received.push_back("watched"); });
        IronSourceManager::OnRewardedVideoSkipped.Add([this](Type) { received.push_back("skipped"); });
    }
    void TearDown() override {
        // The static state goes first, while the base fixture with the backend is still up.
        IronSourceManager::ResetForTesting();
        Ruvo::Ads::RewardedVideoRoadLogicManager::ResetForTesting();
        AccountDevBackendFixture::TearDown();
    }
    void ClientServices_InitAccount() { Account::ClientServices::AccountManager()->InitAccount(reply); }
    // Plays a road video: through to the end, or closed after the first frame of its showing.
    void PlayRoadVideo(bool throughToTheEnd) {
        // The 10 passed here does not decide the payment: the tests see 5 gems, the amount the
        // backend holds for the milestone. A failed ASSERT leaves only this helper, so callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(manager->ShowRewardedVideo(Type::RewardedRoad, 10, nullptr, [this] { closedCalls++; }));
        auto* network = manager->Network();
        ASSERT_TRUE(Until([&] { return network->Showing().has_value(); }));
        if (!throughToTheEnd) network->CloseVideo();
        ASSERT_TRUE(Until([&] { return !network->Showing().has_value(); }));
    }
    // Gems granted but not yet committed: the balance with open transactions less the plain one.
    int QueuedGems() const {
        auto* accounts = Account::ClientServices::AccountManager();
        return accounts->GetGemsAccountIncludingTransactions() - accounts->Account().Gems;
    }
    nlohmann::json reply;
    IronSourceManager* manager = nullptr;
    std::vector<std::string> received;
    int closedCalls = 0;
};

TEST_F(RewardedVideoClaimTest, TheSettingsQueryWaitsForTheLobbyThenTheNetworkStarts) {
    manager->Initialize();
    Advance(0.5);
    EXPECT_FALSE(IronSourceManager::Initialized());  // the lobby is not up yet: nothing asked
    ConnectAndAuthenticate();
    ASSERT_TRUE(Until([] { return IronSourceManager::Initialized(); }));
    EXPECT_EQ(IronSourceManager::Settings().rewarded_road_video_placement, "rewarded_road_video");
    EXPECT_TRUE(manager->IsRewardedVideoAvailable());
    // A second call changes nothing and only logs that the manager is already running.
    manager->Initialize();
    EXPECT_TRUE(log.Contains("Ironsource already initialized"));

    // The coins video comes after the 1st, 4th, 7th ... completed match with a period of 3.
    const std::pair<int, std::vector<int>> periods[] = {{3, {1, 4, 7}}, {1, {}}};
    for (const auto& [period, offered] : periods) {
        IronSourceManager::Settings().matches_required_for_ruvo_coins_video = period;
        std::vector<int> seen;
        for (int matches = 0; matches <= 8; ++matches) {
            // The offer is worked out from the stored match count at each call, so changing the
            // stored value is enough.
            Engine::PlayerPrefs::SetInt(PlayerData::TotalMatchesCompletedKey, matches);
            if (manager->IsRuvoCoinsRewardedVideoAvailable()) seen.push_back(matches);
        }
        EXPECT_EQ(seen, offered) << "period " << period;
    }
}

TEST_F(RewardedVideoClaimTest, AVideoWatchedToTheEndPaysTheBackendsRewardOnceAndAnEarlyCloseNothing) {
    manager->Initialize();
    ConnectAndAuthenticate();
    ASSERT_TRUE(Until([] { return IronSourceManager::Initialized(); }));
    int opened = 0, closed = 0;
    Ruvo::Ads::IronSourceManagerEvents::OnRewardedVideoOpened.Add([&] { opened++; });
    Ruvo::Ads::IronSourceManagerEvents::OnRewardedVideoClosed.Add([&] { closed++; });

    ASSERT_NO_FATAL_FAILURE(PlayRoadVideo(true));
    // The claim goes to the backend and back after the video has closed, so the gems arrive some
    // frames later than the watched event.
    ASSERT_TRUE(Until([&] { return !received.empty() && received.back() == "gems 5"; }));
    EXPECT_EQ(received, (std::vector<std::string>{"watched", "gems 5"}));  // the road's first milestone
    // With no pop-up in this test to commit them, the gems stay queued as a transaction.
    EXPECT_EQ(QueuedGems(), 5);
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(log.Contains("Claim rewarded video reward result: "));

    // Closed at once: skipped, no claim, nothing more queued.
    received.clear();
    // At 30 seconds the video cannot end by itself before it is closed, so the close is surely an
    // early one.
    backend->Post("/__test/ads/duration", {{"seconds", 30}});
    ASSERT_NO_FATAL_FAILURE(PlayRoadVideo(false));
    // Three seconds leave time for a wrongly sent claim to come back and show up in the list.
    Advance(3.0);
    EXPECT_EQ(received, (std::vector<std::string>{"skipped"}));
    EXPECT_EQ(QueuedGems(), 5);
    EXPECT_EQ(closedCalls, 2);
}

TEST_F(RewardedVideoClaimTest, TheRoadCountsItsVideosAsTheBackendDoes) {
    using Road = Ruvo::Ads::RewardedVideoRoadLogicManager;
    // The base SetUp resets only the ad manager, so tests that use the road reset it themselves.
    Road::ResetForTesting();
    manager->Initialize();
    ConnectAndAuthenticate();
    Road::Initialize();
    // Waits for the promises to settle either way, so a rejected load fails at the checks below
    // instead of running out the wait.
    ASSERT_TRUE(Until([] { return !Road::ActivePromise().IsPending() && !Road::RewardsLoaded().IsPending(); }));
    EXPECT_EQ(Road::RewardCount(), 5);
    EXPECT_EQ(Road::VideosWatched(), 0);
    EXPECT_GT(Road::CurrentCycleTimeLeft(), 0.0f);
    ASSERT_TRUE(Until([] { return IronSourceManager::Initialized(); }));

    ASSERT_NO_FATAL_FAILURE(PlayRoadVideo(true));
    ASSERT_TRUE(Until([&] { return !received.empty() && received.back() == "gems 5"; }));
    // This is the local count, raised by the watched event. The reload below replaces it with the
    // backend's, so the two must agree on 1.
    EXPECT_EQ(Road::VideosWatched(), 1);
    // A fresh load reads the backend's count: the video counted there too.
    Road::AllowReinitialization();
    Road::Initialize();
    ASSERT_TRUE(Until([] { return !Road::GenericDataLoaded().IsPending(); }));
    EXPECT_EQ(Road::VideosWatched(), 1);
    EXPECT_EQ(Road::Reward(Road::VideosWatched() + 1)->gems, 5);
}

TEST_F(RewardedVideoClaimTest, TheRoadPopupsWatchButtonPaysTheNextMilestoneAndAnEarlyClosePaysNothing) {
    using Road = Ruvo::Ads::RewardedVideoRoadLogicManager;
    using Ruvo::Ads::RewardedVideoRoadUIManager;
    Road::ResetForTesting();
    RewardedVideoRoadUIManager::ResetForTesting();
    // The pop-up is installed after the resets and before it is opened, since the lobby's hook
    // leads to it.
    Ruvo::Ads::InstallRewardedVideoRoadUI();
    manager->Initialize();
    ConnectAndAuthenticate();
    Road::Initialize();
    ASSERT_TRUE(Until([] {
        return IronSourceManager::Initialized() && !Road::ActivePromise().IsPending() && !Road::RewardsLoaded().IsPending();
    }));
    auto* accounts = Account::ClientServices::AccountManager();
    // The committed balance, without queued transactions, so the later checks see only what was
    // really booked.
    const int gemsBefore = accounts->Account().Gems;
    LobbyMenuHooks::OpenRewardedVideoRoadPopup();
    auto* road = RewardedVideoRoadUIManager::Instance();
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->IsOpen());
    EXPECT_EQ(LobbyMenuHooks::RewardedVideoRoadNotificationCount(), 5);
    EXPECT_TRUE(road->_watchButtonGraphics->_buttonEnableGraphic->ActiveSelf());

    road->_watchButton->OnClick().Invoke();
    // The button goes dark within the click itself, before the video shows, so a second click
    // finds no video offered.
    EXPECT_FALSE(road->_watchButtonGraphics->_buttonEnableGraphic->ActiveSelf());
    auto* network = manager->Network();
    ASSERT_TRUE(Until([&] { return network->Showing().has_value(); }));
    ASSERT_TRUE(Until([&] { return !received.empty() && received.back() == "gems 5"; }));
    EXPECT_EQ(Road::VideosWatched(), 1);
    EXPECT_EQ(LobbyMenuHooks::RewardedVideoRoadNotificationCount(), 4);
    // Here the open pop-up commits the gems, while in the test without one they stay queued.
    EXPECT_EQ(accounts->Account().Gems, gemsBefore + 5);  // committed by the pop-up
    ASSERT_TRUE(Until([&] { return road->Milestones().at(1).RewardedVideoController->IsClaimedShown(); }));
    // The pop-up refreshes its data one second after the claim; 1.5 s passes that, and the next
    // milestone becomes 2.
    Advance(1.5);
    EXPECT_EQ(road->LastVideoWatchedId(), 2);

    // Closed at once: skipped, nothing paid, the road count unchanged.
    received.clear();
    backend->Post("/__test/ads/duration", {{"seconds", 30}});
    // The next video has to be ready first: without one the button's callback does nothing.
    ASSERT_TRUE(Until([&] { return manager->IsRewardedVideoAvailable(); }));
    road->RewardedVideoButtonClickedCallback();
    ASSERT_TRUE(Until([&] { return network->Showing().has_value(); }));
    network->CloseVideo();
    Advance(3.0);
    EXPECT_EQ(received, (std::vector<std::string>{"skipped"}));
    EXPECT_EQ(Road::VideosWatched(), 1);
    EXPECT_EQ(accounts->Account().Gems, gemsBefore + 5);
    // The early close leaves milestone 2 unclaimed, so the same milestone is still the next to be
    // paid.
    EXPECT_FALSE(road->Milestones().at(2).IsClaimed);
    // The fixture's TearDown resets the ad manager and the road but not the pop-up, so this test
    // clears it itself.
    RewardedVideoRoadUIManager::ResetForTesting();
}

}  // namespace
}  // namespace Ruvo::Testing
