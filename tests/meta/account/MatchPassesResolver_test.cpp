/*
 * Follows match passes through login, lobby refills and match entry. A login reply loads the
 * counts and the refill countdown into the account and the static resolver. The live feed of one
 * lobby component then ticks once a second, and a refill that has come due adds the bonus up to
 * the limit. Game time moves only when a test steps the runtime, so long waits cost little and the
 * due times are exact.
 */
#include "meta/account/MatchPassesResolver.h"

#include <gtest/gtest.h>

#include <climits>

#include "contracts/account/MatchAccountHooks.h"
#include "engine/core/Log.h"
#include "meta/account/AccountCoreInstall.h"
#include "tests/meta/account/AccountFixture.h"

using namespace Ruvo::Account;

namespace {

class MatchPassesResolverTest : public Ruvo::Testing::AccountFixture {
protected:
    // A login with `passes` of at most `max`, refilled by `bonus` every `cooldown` s, the next in `next` s.
    void LoginWithPasses(int passes, int max, int bonus, float cooldown, float next) {
        // Starts from the fixture's complete reply and overrides only the pass fields, so the rest
        // of the login stays valid.
        nlohmann::json reply = LoginJson();
        reply["match_passes"] = passes;
        reply["match_passes_max"] = max;
        reply["match_passes_to_gain"] = bonus;
        reply["match_passes_refill_cooldown"] = cooldown;
        reply["match_passes_seconds_left_to_refill"] = next;
        Login(manager, reply);
    }
    Engine::Component* Lobby() {
        return Engine::GameObject::Create("Lobby")->AddComponent<Engine::Component>();
    }
    // Game time in whole steps of 0.5 s.
    void Run(double seconds) { rt.StepFrames(static_cast<int>(seconds * 2), 0.5); }

    // Declared before the manager, so the capture is in place while the manager is built and until
    // it is destroyed.
    Engine::ScopedLogCapture log;
    AccountManager manager;
};

}  // namespace

TEST_F(MatchPassesResolverTest, TenMinutesInTheLobbyRefillOnePass) {
    LoginWithPasses(2, 5, 1, 600, 600);
    Engine::Component* lobby = Lobby();
    int ticks = 0;
    MatchPassesResolver::LiveFeedUpdate.Add([&] { ++ticks; });
    MatchPassesResolver::ActivateLiveFeedStatus(lobby);
    EXPECT_EQ(ticks, 1);  // the first tick runs at once
    // The refill is due at 600 s, so nothing may change at 599; the two seconds after it bring the
    // clock to 601.
    Run(599);
    EXPECT_EQ(manager.Account().MatchPasses, 2);
    Run(2);
    EXPECT_EQ(manager.Account().MatchPasses, 3);
    EXPECT_NEAR(MatchPassesResolver::SecondsToNextRefill(), 599, 1);  // due 600 s after the first
    EXPECT_GE(ticks, 600);
    MatchPassesResolver::DeactivateLiveFeedStatus(lobby);
    // The clock goes from 601 s to 1801 s, past the refills due at 1200 and 1800. The two direct
    // calls below pay one each, taking 3 to 4 and then to 5.
    Run(1200);
    EXPECT_EQ(manager.Account().MatchPasses, 3);  // no feed, no refill
    MatchPassesResolver::ResolveRuvoCoinMatchPasses();
    EXPECT_EQ(manager.Account().MatchPasses, 4);  // one refill per step when catching up
    MatchPassesResolver::ResolveRuvoCoinMatchPasses();
    EXPECT_EQ(manager.Account().MatchPasses, 5);
}

TEST_F(MatchPassesResolverTest, FullPassesStayAtTheLimitWhileTheCountdownCycles) {
    LoginWithPasses(4, 5, 3, 60, 10);
    EXPECT_FALSE(MatchPassesResolver::AreMatchPassesFull());
    MatchPassesResolver::ActivateLiveFeedStatus(Lobby());
    Run(11);
    EXPECT_EQ(manager.Account().MatchPasses, 5);  // 4 + 3 stops at 5
    EXPECT_TRUE(MatchPassesResolver::AreMatchPassesFull());
    // Runs from 11 s to 71 s, past the refill due at 70. The count cannot grow, but the countdown
    // has to start over and not turn negative.
    Run(60);
    EXPECT_EQ(manager.Account().MatchPasses, 5);
    EXPECT_GT(MatchPassesResolver::SecondsToNextRefill(), 0);
    EXPECT_LE(MatchPassesResolver::SecondsToNextRefill(), 60);
}

TEST_F(MatchPassesResolverTest, TheCountdownText) {
    // Hours carry no leading zero, a fraction of a second is dropped, and an overdue refill shows
    // as zero: 3725 is 1 hour, 2 minutes and 5 seconds.
    const std::vector<std::pair<float, std::string>> cases = {
        {3725, "1:02:05"}, {59, "0:00:59"}, {59.9f, "0:00:59"}, {0, "0:00:00"}, {-30, "0:00:00"}, {36000, "10:00:00"}};
    for (const auto& [left, text] : cases) {
        MatchPassesResolver::Initialize(5, 600, left, 1);
        EXPECT_EQ(MatchPassesResolver::TimeToNextRefillText(), text) << left;
    }
    MatchPassesResolver::Initialize(5, 600, -30, 1);
    EXPECT_EQ(MatchPassesResolver::SecondsToNextRefill(), -30);  // overdue
    MatchPassesResolver::Initialize(5, 600, 1e30f, 1);  // past any int
    EXPECT_EQ(MatchPassesResolver::SecondsToNextRefill(), INT_MAX);
    // INT_MAX is 2147483647 s: 596523 full hours leave 847 s, which is 14:07.
    EXPECT_EQ(MatchPassesResolver::TimeToNextRefillText(), "596523:14:07");
    MatchPassesResolver::UpdateSecondsToNextRefill(12);
    rt.Step(0.5);
    EXPECT_EQ(MatchPassesResolver::SecondsToNextRefill(), 12);  // 11.5 rounds up
}

TEST_F(MatchPassesResolverTest, EnteringAMatchUsesOnePassAndNoneAtZero) {
    // Connects the static match hooks to the account, so that UserEnteredMatch takes a pass.
    InstallAccountCore();
    LoginWithPasses(1, 5, 1, 600, 600);
    MatchAccountHooks::UserEnteredMatch();
    EXPECT_EQ(manager.Account().MatchPasses, 0);
    MatchAccountHooks::UserEnteredMatch();
    EXPECT_EQ(manager.Account().MatchPasses, 0);
    EXPECT_EQ(log.Sink().CountContaining("match passes"), 0u);  // nothing logged at 0
    // The hooks outlive the test, so stubs replace them before the manager goes away.
    MatchAccountHooks::UserEnteredMatch = [] {};
    MatchAccountHooks::GetMatchTypeCoinPool = [](const std::string&) { return 0; };
    MatchAccountHooks::SetCoinPool = [](const std::string&, int) {};
}

TEST_F(MatchPassesResolverTest, ASecondLiveFeedIsRefused) {
    LoginWithPasses(2, 5, 1, 600, 600);
    int ticks = 0;
    MatchPassesResolver::LiveFeedUpdate.Add([&] { ++ticks; });
    Engine::Component* lobby = Lobby();
    MatchPassesResolver::ActivateLiveFeedStatus(lobby);
    // A different component is refused as well: the limit is one feed in total, not one for each
    // lobby.
    MatchPassesResolver::ActivateLiveFeedStatus(Lobby());
    EXPECT_EQ(log.Sink().CountContaining("Live feed already running"), 1u);
    Run(10);
    EXPECT_EQ(ticks, 11);  // one feed: a tick at the start and one a second
    // The feed ends with its lobby; a new lobby may start one.
    Engine::Destroy(&lobby->GetGameObject());
    rt.Step();
    EXPECT_FALSE(MatchPassesResolver::IsLiveFeedRunning());
    MatchPassesResolver::ActivateLiveFeedStatus(Lobby());
    EXPECT_TRUE(MatchPassesResolver::IsLiveFeedRunning());
    // Still one message, so the new lobby's start was not refused.
    EXPECT_EQ(log.Sink().CountContaining("Live feed already running"), 1u);
}
