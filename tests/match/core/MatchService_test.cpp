/*
 * Exercises the static service that holds a process's match environment, its pending configuration
 * text and the one registered manager. The fakes answer the service's questions from plain flags:
 * a test sets a flag, steps frames and looks at which load listeners ran. Initialize has to come
 * before a manager is registered, and a load listener is kept only when a manager is already
 * there. The service keeps the addresses it is given, so the settings and fakes must outlive their
 * use. Its state is shared by the whole process, and the fixture therefore resets it around every
 * test.
 */
#include "match/core/MatchService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "match/core/MatchConfigurationRefused.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "foundation/game/scene/TargetSearchingUtils.h"
#include "tests/match/core/GameDataFixture.h"

using namespace Ruvo::Match;

namespace {

// Attached by default, so the client gate is held back by the player only in the test that clears
// the flag.
struct FakePlayer : IMatchPlayer {
    int team = 0;
    bool attached = true;
    int TeamId() const override { return team; }
    bool IsAttached() const override { return attached; }
};

// All flags start false, so nothing counts as loaded until a test says so. The spawn point and the
// cooldown are placeholders that the interface demands and these tests do not use.
struct FakeProcessor : IMatchTypeProcessor {
    bool ready = false, arena = false, clientAssets = false;
    bool IsProcessorReady() const override { return ready; }
    bool IsArenaReady() const override { return arena; }
    bool AllClientAssetsLoaded() const override { return clientAssets; }
    SpawnPointWorldData GetPlayerSpawnPoint(IPlayer&) override { return {}; }
    float RespawnCooldown() const override { return 0.0f; }
};

// Both the component and the manager interface in one object, so ManagerComponent can return
// itself and destroying its game object takes the manager away too. The processor and the player
// are borrowed pointers, not owned.
struct FakeManager : Engine::Component, IMatchManager {
    FakeProcessor* processor = nullptr;
    const FakePlayer* local = nullptr;
    bool teams = false, teamsClient = false, teamsAuthority = false, ended = false;
    Engine::Component& ManagerComponent() override { return *this; }
    bool MatchEnded() const override { return ended; }
    IMatchTypeProcessor* CurrentProcessor() const override { return processor; }
    bool IsTeamsMatch() const override { return teams; }
    const IMatchPlayer* LocalPlayer() const override { return local; }
    bool TeamsClientInitialized() const override { return teamsClient; }
    bool TeamsAuthorityInitialized() const override { return teamsAuthority; }
    IPlayerEntitiesManager* PlayerEntities() override { return nullptr; }
};

// The secret is a distinctive word so that a search through the log can find it if it ever gets
// out.
const char* kConfig = R"({"match_type":"battle_royale","player_count":1,"max_players":4,
  "players":[{"id":"acc-1","secret":"TOPSECRET-1","name":"Ann"}]})";

class MatchServiceTest : public Ruvo::Testing::GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        MatchService::ResetForTesting();
    }
    // Runs in the reverse order of SetUp: the service lets go of the manager and the settings
    // before the base fixture takes its own things down.
    void TearDown() override {
        MatchService::ResetForTesting();
        GameDataFixture::TearDown();
    }
    // Creates a manager but does not register it, since several tests need the moment before. All
    // managers made here share the fixture's one processor and one local player, so a flag set on
    // those applies to each of them.
    FakeManager* MakeManager() {
        auto* m = Engine::GameObject::Create("MatchManager")->AddComponent<FakeManager>();
        m->processor = &processor;
        m->local = &localPlayer;
        return m;
    }

    // A member rather than a local of each test because the service keeps its address. It is still
    // alive when TearDown resets the service.
    Core::RuvoLayerMaskSettings masks;
    FakeProcessor processor;
    FakePlayer localPlayer;
};

}  // namespace

TEST_F(MatchServiceTest, InitializeKeepsTheFirstSettingsAndRefusesNone) {
    EXPECT_THROW(
        {
            try {
                MatchService::Initialize(nullptr);
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "MatchService.Initialize: Layer mask settings cannot be null");
                throw;
            }
        },
        std::invalid_argument);
    MatchService::Initialize(&masks);
    Core::RuvoLayerMaskSettings other;
    Engine::ScopedLogCapture log;
    // A second call does not throw: it logs that the service is already initialised and keeps the
    // first settings, as the pointer comparison below shows.
    MatchService::Initialize(&other);
    EXPECT_TRUE(log.Contains(" : MatchService.Initialize: Already initialized"));
    EXPECT_EQ(MatchService::LayerMaskSettings(), &masks);
    EXPECT_TRUE(MatchService::IsInitialize());
}

// The target searches' sight checks take the vision blockers of the settings the service keeps.
TEST_F(MatchServiceTest, InitializeGivesTheSightChecksTheVisionBlockers) {
    // Set before Initialize because the mask is expected to have been passed on by the time that
    // call returns. Bits 2 and 5 are set, so the result differs from a mask without layers.
    masks._blockVisionMask = 0b100100u;
    MatchService::Initialize(&masks);
    EXPECT_EQ(Ruvo::Utils::TargetSearchingUtils::VisionBlockersMask,
              masks.GetMask(Core::RuvoLayerMaskType::VisionBlockers));
    EXPECT_NE(Ruvo::Utils::TargetSearchingUtils::VisionBlockersMask, Engine::Physics::NoLayers);
    // The mask lives in another class, so the reset has to undo it there as well, or a later test
    // would search with this test's blockers.
    MatchService::ResetForTesting();
    EXPECT_EQ(Ruvo::Utils::TargetSearchingUtils::VisionBlockersMask, Engine::Physics::NoLayers);
}

TEST_F(MatchServiceTest, EnvironmentPredicates) {
    struct Case {
        MatchEnvironment env;
        bool authority, client;
    } cases[] = {{MatchEnvironment::AuthorityOnly, true, false},
                 {MatchEnvironment::ClientOnly, false, true},
                 {MatchEnvironment::AuthorityAndClient, true, true}};
    // A freshly reset service counts as authority only, so a process that is a client has to set
    // its environment itself.
    EXPECT_EQ(MatchService::Environment(), MatchEnvironment::AuthorityOnly);
    for (const auto& c : cases) {
        MatchService::SetEnvironment(c.env);
        EXPECT_EQ(MatchService::EnvironmentHasAuthority(), c.authority);
        EXPECT_EQ(MatchService::EnvironmentHasClient(), c.client);
    }
}

TEST_F(MatchServiceTest, ConfigurationTextIsHeldOnceAndLoggedWithoutSecrets) {
    Engine::ScopedLogCapture log;
    MatchService::SetMatchConfigurationString(kConfig);
    EXPECT_TRUE(log.Contains(" : Setting match configuration: "));
    EXPECT_TRUE(log.Contains("acc-1"));
    // Looks at every captured line, not just the one about the configuration. The check for the
    // account id above shows that the text was logged at all, without which finding no secret
    // would prove little.
    for (const auto& line : log.Sink().Lines()) EXPECT_EQ(line.text.find("TOPSECRET"), std::string::npos) << line.text;
    EXPECT_TRUE(MatchService::HasMatchConfigurationString());

    try {
        MatchService::SetMatchConfigurationString(kConfig);
        ADD_FAILURE() << "a second text was accepted";
    } catch (const std::logic_error& e) {
        // The message is compared as well as the type: the empty-text error is an
        // invalid_argument, which is itself a logic_error and would land in this catch too.
        EXPECT_STREQ(e.what(), "Got match configuration, but there is already a configuration registerd");
    }
    // With a text pending, the pending error comes before the empty-text error.
    EXPECT_THROW(MatchService::SetMatchConfigurationString(""), std::logic_error);

    // Popping returns the text as it was given, secrets included, and empties the slot. The second
    // pop therefore returns nothing, and a new text can be set afterwards.
    EXPECT_EQ(MatchService::PopMatchConfigurationString(), std::string(kConfig));
    EXPECT_FALSE(MatchService::PopMatchConfigurationString().has_value());
    try {
        MatchService::SetMatchConfigurationString("");
        ADD_FAILURE() << "an empty text was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Got empty or null match configuration!");
    }
    MatchService::SetMatchConfigurationString(kConfig);
    EXPECT_TRUE(MatchService::HasMatchConfigurationString());
}

TEST_F(MatchServiceTest, ARefusedConfigurationIsLoggedKeptOutAndItsReasonExposed) {
    MakeGameDataWithMatchTypes(true);
    Engine::ScopedLogCapture log;
    // Two players with different ids share one secret. Players are counted from 1 in the reason,
    // so the repeat is found at player 2, and the message names that player's id but not the
    // secret.
    const std::string duplicate = R"({"match_type":"battle_royale","player_count":2,"max_players":4,
      "players":[{"id":"a","secret":"SAME-SECRET"},{"id":"b","secret":"SAME-SECRET"}]})";
    try {
        MatchService::SetMatchConfigurationString(duplicate);
        ADD_FAILURE() << "accepted";
    } catch (const MatchConfigurationRefused& e) {
        EXPECT_EQ(e.StatusText(), "Match configuration refused: player 2 (b) repeats another player's secret");
    }
    // A refused text must not stay pending, or the good one further down would fail with the error
    // for a configuration that is already registered.
    EXPECT_FALSE(MatchService::HasMatchConfigurationString());
    EXPECT_EQ(MatchService::LastConfigurationRefusal(), "player 2 (b) repeats another player's secret");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "MatchService: Match configuration refused: player 2 (b)"));
    for (const auto& line : log.Sink().Lines())
        EXPECT_EQ(line.text.find("SAME-SECRET"), std::string::npos) << line.text;

    // A good text afterwards is taken and clears the reason; an odd one is only a warning.
    MatchService::SetMatchConfigurationString(R"({"match_type":"battle_royale","player_count":0,"max_players":4,
      "players":[{"id":"a","secret":"x"}]})");
    EXPECT_TRUE(MatchService::HasMatchConfigurationString());
    EXPECT_EQ(MatchService::LastConfigurationRefusal(), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "player_count 0 disagrees with the 1 configured players"));
}

TEST_F(MatchServiceTest, RegistrationCountsMatchesAndRefusesASecondManager) {
    FakeManager* first = MakeManager();
    // The failed attempt must leave nothing behind: the same manager registers normally after
    // Initialize and gets match id 1.
    EXPECT_THROW(MatchService::RegisterManager(*first), std::logic_error);  // not initialised
    MatchService::Initialize(&masks);

    int added = 0, removed = 0;
    // Starts as true so that the later false can come only from the listener having run and seen
    // no match yet.
    bool inMatchWhenAdded = true;
    auto a = MatchService::ManagerAdded.Add([&] {
        // ManagerAdded is raised before IsInMatch turns true, so a listener cannot use that call
        // to learn that a match has begun.
        ++added;
        inMatchWhenAdded = MatchService::IsInMatch();
    });
    auto r = MatchService::ManagerRemoved.Add([&] { ++removed; });

    MatchService::RegisterManager(*first);
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(inMatchWhenAdded);
    EXPECT_TRUE(MatchService::IsInMatch());
    EXPECT_EQ(MatchService::CurrentMatchId(), 1);
    EXPECT_EQ(MatchService::Manager(), first);

    FakeManager* second = MakeManager();
    try {
        MatchService::RegisterManager(*second);
        ADD_FAILURE() << "second manager registered";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Already have a Match Manager registered!");
    }
    EXPECT_EQ(MatchService::Manager(), first);
    // Only the registered manager can be unregistered. Trying it with another one throws and
    // leaves the first in place.
    EXPECT_THROW(MatchService::UnregisterMatchManager(*second), std::logic_error);

    MatchService::UnregisterMatchManager(*first);
    EXPECT_FALSE(MatchService::IsInMatch());
    EXPECT_EQ(MatchService::Manager(), nullptr);
    EXPECT_EQ(removed, 1);

    MatchService::RegisterManager(*second);
    // The id counts successful registrations. The attempt before Initialize and the refused second
    // manager did not raise it, so this one is 2.
    EXPECT_EQ(MatchService::CurrentMatchId(), 2);
    // The listeners capture this test's locals by reference, so they are removed before those go
    // out of scope.
    MatchService::ManagerAdded.Remove(a);
    MatchService::ManagerRemoved.Remove(r);
}

TEST_F(MatchServiceTest, ClientGatesFireOnceInOrderAndLateListenersRunAtOnce) {
    MatchService::Initialize(&masks);
    MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    std::vector<std::string> order;
    // There is no manager yet, so the listener is dropped rather than kept for later. "dropped"
    // must not appear in the order checked below.
    MatchService::ClientRegisterForBasicAssetsLoaded([&] { order.push_back("dropped"); });  // before registration
    FakeManager* manager = MakeManager();
    // In a team match the teams gate has a condition of its own, which lets the test open the two
    // gates one after the other.
    manager->teams = true;
    MatchService::RegisterManager(*manager);
    MatchService::ClientRegisterForBasicAssetsLoaded([&] { order.push_back("basic 1"); });
    MatchService::ClientRegisterForTeamsAssetsLoaded([&] { order.push_back("teams 1"); });
    // Placed between two working listeners: its exception has to be caught and logged, and "basic
    // 2" must still run after it.
    MatchService::ClientRegisterForBasicAssetsLoaded([&] { throw std::runtime_error("broken listener"); });
    MatchService::ClientRegisterForBasicAssetsLoaded([&] { order.push_back("basic 2"); });
    rt.StepFrames(3);
    EXPECT_TRUE(order.empty());

    processor.ready = true;
    processor.clientAssets = true;
    // The condition holds now: a listener registered before the routine's next frame runs at
    // once, ahead of those still queued.
    MatchService::ClientRegisterForBasicAssetsLoaded([&] { order.push_back("basic late"); });
    Engine::ScopedLogCapture log;
    rt.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"basic late", "basic 1", "basic 2"}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "broken listener"));

    // The basic assets have been loaded since the last frame, yet the teams listener waits for
    // this flag.
    manager->teamsClient = true;
    rt.Step();
    EXPECT_EQ(order.back(), "teams 1");
    // Further frames with all conditions still true must not call anyone again, so the list stays
    // at its four entries.
    rt.StepFrames(2);
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(MatchServiceTest, InASoloMatchBothClientGatesFireInOneFrame) {
    MatchService::Initialize(&masks);
    MatchService::SetEnvironment(MatchEnvironment::AuthorityAndClient);
    processor.ready = processor.clientAssets = processor.arena = false;
    FakeManager* manager = MakeManager();
    MatchService::RegisterManager(*manager);
    int basic = 0, teams = 0, arena = 0, authorityTeams = 0;
    MatchService::ClientRegisterForBasicAssetsLoaded([&] { ++basic; });
    MatchService::ClientRegisterForTeamsAssetsLoaded([&] { ++teams; });
    MatchService::AuthorityRegisterForArenaLoaded([&] { ++arena; });
    MatchService::AuthorityRegisterForTeamAssetsLoaded([&] { ++authorityTeams; });
    // All three flags turn true between two frames. The manager is not in a team match, so the
    // client's teams gate has nothing more to wait for and opens in the same frame as the basic
    // one.
    processor.ready = processor.clientAssets = processor.arena = true;
    rt.Step();
    EXPECT_EQ(basic, 1);
    EXPECT_EQ(teams, 1);
    EXPECT_EQ(arena, 1);
    // The authority's teams gate does not take the solo shortcut of the client's: it stays shut
    // until the manager reports its teams as initialised.
    EXPECT_EQ(authorityTeams, 0);
    manager->teamsAuthority = true;
    rt.Step();
    EXPECT_EQ(authorityTeams, 1);
}

TEST_F(MatchServiceTest, AnUnattachedLocalPlayerHoldsTheClientGate) {
    MatchService::Initialize(&masks);
    MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    processor.ready = processor.clientAssets = true;
    localPlayer.attached = false;
    MatchService::RegisterManager(*MakeManager());
    // The processor is fully ready, so the unattached player is what holds this back. The answer
    // is worked out on each call: it changes below without a frame in between.
    EXPECT_FALSE(MatchService::AllClientBasicAssetsLoaded());
    localPlayer.attached = true;
    EXPECT_TRUE(MatchService::AllClientBasicAssetsLoaded());
}

TEST_F(MatchServiceTest, FriendlyPlayersAreTeammatesOnlyInTeamMatches) {
    MatchService::Initialize(&masks);
    FakeManager* manager = MakeManager();
    MatchService::RegisterManager(*manager);
    FakePlayer other;
    // Both players get team 3 while the match is still solo, so the team id alone is shown not to
    // make friends. The local player counts as friendly to itself in either mode.
    other.team = localPlayer.team = 3;
    EXPECT_TRUE(MatchService::IsLocalPlayer(&localPlayer));
    EXPECT_TRUE(MatchService::IsFriendlyPlayer(&localPlayer));
    EXPECT_FALSE(MatchService::IsLocalPlayer(&other));
    EXPECT_FALSE(MatchService::IsFriendlyPlayer(&other));  // solo: same team id, still not a friend
    manager->teams = true;
    EXPECT_TRUE(MatchService::IsFriendlyPlayer(&other));
    other.team = 1;
    EXPECT_FALSE(MatchService::IsFriendlyPlayer(&other));
    EXPECT_FALSE(MatchService::IsFriendlyPlayer(nullptr));
}

TEST_F(MatchServiceTest, DestroyingTheManagerEndsItsGateRoutines) {
    MatchService::Initialize(&masks);
    MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    FakeManager* manager = MakeManager();
    MatchService::RegisterManager(*manager);
    int fired = 0;
    MatchService::ClientRegisterForBasicAssetsLoaded([&] { ++fired; });
    // The test does not unregister the manager. Destroying its object and stepping a frame is
    // enough for the service to let go of it.
    Engine::Destroy(&manager->GetGameObject());
    rt.Step();
    EXPECT_FALSE(MatchService::HasManager());
    // The conditions come true only after the manager is gone. A gate routine that had outlived it
    // would now call the listener.
    processor.ready = processor.clientAssets = true;
    rt.StepFrames(2);
    EXPECT_EQ(fired, 0);
}
