// The client half of the player registry: the local player found from the server's connection
// data (over loopback), deaths and respawns as the player sees them, the alive players counter
// and the spectate choice; in local play the kill reaches the kill feed without an event.
#include "match/core/players/PlayerEntitiesManager.h"

#include <map>

#include <gtest/gtest.h>

#include "contracts/account/MatchAccountHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "engine/core/Scene.h"
#include "engine/netcode/EntityBehaviour.h"
#include "engine/netcode/NetEntity.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/MatchUtils.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "tests/match/core/AuthorityMatchFixture.h"
#include "tests/match/core/ClientViewFixture.h"

namespace {

using namespace Ruvo;
using Testing::ViewPlayer;

// Drives the client's player registry with ViewPlayer objects and checks what the fixture's hud,
// camera and log recorded of it. Connection data goes out as a real event from the server side, so
// those tests step frames until it arrives; deaths, respawns and attaches are called on the
// registry directly. The hooks, the match service and the settings store are process-wide, so the
// fixture puts them back when it ends, and a test that loops over match types tears its match down
// before starting the next. The last tests cover the kill hand-over on the authority fixture and
// the turned view.
class PlayerViewsTest : public Testing::ClientViewFixture {
protected:
    PlayerViewsTest() {
        // Two different levels, so the economy level of 7 expected below shows that the player's
        // own ruvan name was looked up.
        MatchAccountHooks::GetRuvanLevel = [](const std::string& ruvan) { return ruvan == "kappa" ? 7 : 1; };
        MatchClientHooks::PlayerDied = [this](bool isLocal) { deathSounds.push_back(isLocal); };
    }
    // The hook set in the constructor captures this fixture, so it has to be replaced before the
    // fixture is gone. The death count and the settings row are static too and would leak into the
    // next test.
    ~PlayerViewsTest() override {
        MatchAccountHooks::GetRuvanLevel = [](const std::string&) { return 1; };
        MatchAccountHooks::CurrentMatchDeaths = 0;
        MatchClientHooks::PlayerDied = [](bool) {};
        Match::MatchSettingsStore::ResetForTesting();
    }
    void Start(const std::string& matchType, float respawnCooldown = 4.0f) {
        Match::MatchSettings row;
        row.match_type = matchType;
        row.respawn_cooldown = respawnCooldown;
        // The store gets this one row before StartView, so the cooldown is in place by the time
        // the match view exists.
        Match::MatchSettingsStore::SetData({row});
        StartView(matchType);
    }
    // This client's player as the registry's local player.
    ViewPlayer* LocalView(int id = 1, int team = 0) {
        // Sets the local player by hand, which skips the connection data event and its retries for
        // tests about something else.
        ViewPlayer* p = AddPlayer(id, team);
        players->SetLocalPlayer(p);
        return p;
    }
    // The respawn time is a point on the server's clock, not a duration; the tests pass 0 for a
    // player with no respawn ahead. The call does not wait for delivery: the caller steps frames
    // until the effect shows.
    void SendConnectionData(int playerId, float respawnServerTime) {
        auto event = Match::Net::PlayerConnectionDataEvent::Create(Server(), ToClient());
        event->SetPlayerId(playerId);
        event->SetRespawnServerTime(respawnServerTime);
        event.Send(Server());
    }
    std::vector<bool> deathSounds;
};

TEST_F(PlayerViewsTest, TheConnectionDataNamesTheLocalPlayerOnceItsEntityArrives) {
    Start("battle_royale");
    // The assignment has to come from the event: with a local player already set the event is
    // refused, as the end of this test shows.
    players->SetLocalPlayer(nullptr);
    // Any value but 0 would do: the assignment is expected to clear the count, and starting from 0
    // would hide a missing reset.
    MatchAccountHooks::CurrentMatchDeaths = 5;
    // A registered player with the wrong id. It must not be taken as the local player while number
    // 4 is still missing.
    AddPlayer(2, 2);
    // A reconnecting player whose respawn lies 3 s ahead sees the countdown at once.
    SendConnectionData(4, 3.0f);
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("PlayerConnectionDataEvent: PlayerId: 4"); }));
    // Countdown and camera pause are checked while player 4 has no entity, so they depend on the
    // event alone and not on the assignment.
    EXPECT_EQ(hud->countdowns, (std::vector<float>{3.0f}));
    EXPECT_EQ(camera->paused, 1);

    // Entity 4 has not reached this client: the assignment tries again every 0.1 s (a wait ends
    // on the first frame at or past it, so a second of 60 frames holds 8 to 10 tries).
    const size_t tries = log.Sink().CountContaining("ClientTryToAssignLocalPlayer: Starting assignments");
    for (int i = 0; i < 60; ++i) Frame(1.0 / 60.0);
    const size_t retries = log.Sink().CountContaining("ClientTryToAssignLocalPlayer: Starting assignments") - tries;
    // 0.1 s is 6 frames of 1/60 s, giving 60 / 6 = 10 tries. If rounding stretches a wait to 7
    // frames, 60 / 7 still gives 8.
    EXPECT_GE(retries, 8u);
    EXPECT_LE(retries, 10u);
    EXPECT_EQ(players->LocalPlayer(), nullptr);

    ViewPlayer* four = AddPlayer(4, 4);
    ASSERT_TRUE(FramesUntil([&] { return players->LocalPlayer() == four; }, 10));
    EXPECT_TRUE(log.Contains("PlayerEntitiesManager: ClientTryToAssignLocalPlayer: 1: 4, 4"));
    // Counts of exactly 1 show that the failed tries before left no half-done set-up behind and
    // that the successful one ended the retries.
    EXPECT_EQ(four->hpTrackers, 1);
    EXPECT_EQ(four->economyLevel, 7);
    EXPECT_FALSE(four->botBrain);
    EXPECT_EQ(four->ownerSides, 1);
    EXPECT_EQ(MatchAccountHooks::CurrentMatchDeaths, 0);

    // A second event is refused.
    SendConnectionData(2, 0.0f);
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("LocalPlayer was already set. Was this event received twice?"); }));
    EXPECT_EQ(players->LocalPlayer(), four);
    EXPECT_EQ(hud->countdowns.size(), 1u);
}

// A client's player entities come with the server's accept, before the match scene's registry
// listens: starting to listen takes them, completing each one's attach, and a later one still
// arrives the usual way; an entity that is not a player is left alone.
class EntityPlayer : public ViewPlayer, public Engine::Net::IEntityBehaviour {
public:
    // Counts the attach calls made by the registry. The hook below puts this component on an
    // object of its own, not on the net entity, so the engine's attach does not reach it: 1 means
    // StartListening completed the attach, 0 that the player came through the listener.
    void Attached(Engine::Net::NetEntity&) override { ++attaches; }
    int attaches = 0;
};

TEST_F(PlayerViewsTest, StartingToListenTakesThePlayerEntitiesAlreadyAttached) {
    Start("battle_royale");
    // With the registry off the client's listeners, the next two entities arrive unheard, as they
    // do before the match scene exists.
    Client().RemoveListener(players);
    std::map<Engine::Net::NetEntity*, EntityPlayer*> byEntity;
    Engine::Net::NetEntity* notAPlayer = nullptr;
    auto previous = Match::PlayerEntitiesManager::PlayerOfEntity;
    Match::PlayerEntitiesManager::PlayerOfEntity = [&](Engine::Net::NetEntity& e) -> Match::IPlayer* {
        if (&e == notAPlayer) return nullptr;
        // The same entity must give the same player on every call, hence the map. The subscript
        // inserts the null entry first, so size() already counts it: the first player gets id 1,
        // the second id 2.
        auto& p = byEntity[&e];
        if (!p) {
            p = Engine::GameObject::Create("EntityPlayer")->AddComponent<EntityPlayer>();
            p->id = static_cast<int>(byEntity.size());
        }
        return p;
    };
    auto clientEntities = [&] { return Client().Entities().size(); };
    Server().Instantiate(Match::Net::NetworkTemplates::Player);
    Server().Instantiate(Match::Net::NetworkTemplates::Player);
    ASSERT_TRUE(FramesUntil([&] { return clientEntities() == 2; }));
    // Both entities come from the Player template; it is the hook's null answer that makes this
    // one a stranger. It has to be marked before StartListening walks the entities.
    notAPlayer = Client().Entities()[1];
    EXPECT_TRUE(players->Players().empty());

    players->StartListening(Client());
    ASSERT_EQ(players->Players().size(), 1u);
    auto* first = dynamic_cast<EntityPlayer*>(players->Players()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->attaches, 1);
    EXPECT_EQ(players->ClientPlayersCount(false), 1);

    Server().Instantiate(Match::Net::NetworkTemplates::Player);
    ASSERT_TRUE(FramesUntil([&] { return players->Players().size() == 2; }));
    EXPECT_EQ(dynamic_cast<EntityPlayer*>(players->Players()[1])->attaches, 0);  // the engine attached it
    // The first player would be reported here if it had been registered a second time when the
    // later entity arrived.
    EXPECT_FALSE(log.Contains("Player already exists!"));
    // The hook refers to this test's local variables, so it must not outlive them.
    Match::PlayerEntitiesManager::PlayerOfEntity = previous;
}

TEST_F(PlayerViewsTest, ADeadJoinerOfASoloMatchSpectatesTheFirstAlivePlayer) {
    Start("battle_royale");
    players->SetLocalPlayer(nullptr);
    // Registered first and alive, so a choice by order and life alone would land on it. The dead
    // local player comes second, and player 3 is the one left to follow.
    AddPlayer(1, 1, true);  // an NPC
    ViewPlayer* dead = AddPlayer(2, 2);
    dead->alive = false;
    ViewPlayer* alive = AddPlayer(3, 3);
    SendConnectionData(2, 0.0f);
    ASSERT_TRUE(FramesUntil([&] { return manager->IsSpectateMode; }));
    EXPECT_EQ(camera->followed, &alive->GetGameObject());
    EXPECT_TRUE(hud->countdowns.empty());
}

// A death and the respawn as this client shows them, in a match without and with respawns.
TEST_F(PlayerViewsTest, TheLocalPlayersDeathAndRespawn) {
    struct Case {
        const char* matchType;
        bool respawns;
    };
    for (const Case& c : {Case{"battle_royale", false}, Case{"base_busters", true}}) {
        SCOPED_TRACE(c.matchType);
        Start(c.matchType, 4.0f);
        ViewPlayer* me = LocalView(1, 0);
        ViewPlayer* other = AddPlayer(2, 1);
        std::vector<Engine::GameObject*> effects;
        // The lambda fills this pass's own vector, so the template is registered anew in every
        // pass.
        Engine::SceneManager::RegisterTemplate("KillFx", [&](Engine::GameObject& o) { effects.push_back(&o); });
        players->PlayerKilledEffectTemplate = "KillFx";
        ArenaReady();
        // The alive counter stays empty until the basic assets are loaded, so the death must come
        // after them for the counter to be seen.
        ASSERT_TRUE(FramesUntil([] { return Match::MatchService::AllClientBasicAssetsLoaded(); }));

        // The registry is told of a death that has already happened: the flag is cleared first,
        // and the alive count read during the call depends on it.
        me->alive = false;
        // Away from the origin, so an effect left at its default position would fail the check.
        me->lastPosition = {3.0f, 0.0f, 5.0f};
        players->ClientPlayerDied(*me);
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0]->GetTransform().Position(), me->lastPosition);
        EXPECT_FALSE(me->modelVisible);
        EXPECT_EQ(me->controlsDisabled, 1);
        EXPECT_EQ(hud->controlsActive, (std::vector<bool>{false}));
        EXPECT_EQ(MatchAccountHooks::CurrentMatchDeaths, 1);
        EXPECT_EQ(deathSounds, (std::vector<bool>{true}));
        if (c.respawns) {
            EXPECT_TRUE(hud->counters.empty());
            ASSERT_EQ(hud->countdowns.size(), 1u);
            // The cooldown of 4 s is shortened by the match speed: at a multiplier of 2 the hud
            // would show 2 s.
            EXPECT_FLOAT_EQ(hud->countdowns[0], 4.0f / Match::MatchUtils::MatchSpeedMultiplier());
            EXPECT_EQ(camera->paused, 1);
        } else {
            // Two players are registered and one has just died, which leaves 1. A match with
            // respawns shows the countdown instead.
            EXPECT_EQ(hud->counters, (std::vector<int>{1}));
            EXPECT_TRUE(hud->countdowns.empty());
        }

        // Another player's death changes nothing of this player's controls.
        players->ClientPlayerDied(*other);
        EXPECT_FALSE(other->modelVisible);
        EXPECT_EQ(me->controlsDisabled, 1);
        EXPECT_EQ(MatchAccountHooks::CurrentMatchDeaths, 1);
        // The sound hook hears of both deaths; its flag tells the player's own from another's. The
        // death count above moves for the own death alone.
        EXPECT_EQ(deathSounds, (std::vector<bool>{true, false}));

        me->alive = true;
        players->ClientPlayerRespawned(*me);
        EXPECT_TRUE(me->modelVisible);
        EXPECT_EQ(me->refills, 1);
        EXPECT_EQ(me->controlsEnabled, 1);
        EXPECT_EQ(hud->controlsActive, (std::vector<bool>{false, true}));
        EXPECT_EQ(camera->resumed, 1);

        // The next case gets a scene of its own.
        loop.reset();
        Match::MatchService::ResetForTesting();
        Engine::Destroy(&manager->GetGameObject());
        Engine::Destroy(arenaObject);
        rt.Step();
        Match::MatchService::Initialize(&masks);
        // Counted per pass: without these resets the second pass would find 2 deaths where it
        // expects 1, and the first pass's sounds in its list.
        MatchAccountHooks::CurrentMatchDeaths = 0;
        deathSounds.clear();
    }
}

TEST_F(PlayerViewsTest, DeathsAndRespawnsAreForTheShowingSideOnly) {
    Start("battle_royale");
    ViewPlayer* me = LocalView();
    // Switched after the view is built, so the players exist as usual and the environment alone
    // makes both calls end in a log line with nothing changed.
    Match::MatchService::SetEnvironment(Match::MatchEnvironment::AuthorityOnly);
    players->ClientPlayerDied(*me);
    players->ClientPlayerRespawned(*me);
    EXPECT_TRUE(log.Contains("ClientPlayerDied called by authority, but why?"));
    EXPECT_TRUE(log.Contains("ClientPlayerRespawned called by authority, but why?"));
    EXPECT_TRUE(me->modelVisible);
    EXPECT_EQ(me->refills, 0);
    EXPECT_EQ(me->controlsDisabled, 0);
}

TEST_F(PlayerViewsTest, TheCounterShowsTheAlivePlayersOnceAfterTheLastAttachOutsideRespawnMatches) {
    for (const char* type : {"battle_royale", "base_busters"}) {
        SCOPED_TRACE(type);
        Start(type);
        LocalView(1, 0);
        ViewPlayer* two = AddPlayer(2, 1);
        AddPlayer(3, 2);
        AddPlayer(4, 50, true);
        two->alive = false;
        // Two attaches in a row must end in a single counter update, so the expected list below
        // has one entry and not two.
        players->ClientPlayerAttached(*two);
        players->ClientPlayerAttached(*two);
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_TRUE(hud->counters.empty());  // the basic assets are not loaded yet
        ArenaReady();
        for (int i = 0; i < 30; ++i) Frame();
        // Of the four registered, player 2 is dead and player 4 is an NPC, which leaves 2. In
        // base_busters, which has respawns, the counter stays unused.
        const std::vector<int> expected = std::string(type) == "battle_royale" ? std::vector<int>{2} : std::vector<int>{};
        EXPECT_EQ(hud->counters, expected);
        // This count includes the dead: players 1, 2 and 3. The argument picks NPCs instead, here
        // player 4.
        EXPECT_EQ(players->ClientPlayersCount(false), 3);
        EXPECT_EQ(players->ClientPlayersCount(true), 1);

        loop.reset();
        Match::MatchService::ResetForTesting();
        Engine::Destroy(&manager->GetGameObject());
        Engine::Destroy(arenaObject);
        rt.Step();
        Match::MatchService::Initialize(&masks);
    }
}

// Whom the camera follows: an alive team mate first in team matches; an NPC only when no
// regular player is alive.
TEST_F(PlayerViewsTest, TheSpectateChoice) {
    struct Member {
        int team;
        bool alive, npc;
    };
    struct Case {
        const char* matchType;
        std::vector<Member> others;
        int expected;  // index into others, -1: none
    };
    // The local player is dead and on team 0. Wrong picks stand first: in the first row an enemy
    // and a dead mate come before the living mate at index 2. Without a living mate the enemy at
    // index 0 is taken. The battle_royale rows do the same with an NPC ahead of the regular
    // players.
    const Case cases[] = {
        {"practice", {{1, true, false}, {0, false, false}, {0, true, false}}, 2},
        {"practice", {{1, true, false}, {0, false, false}}, 0},
        {"battle_royale", {{50, true, true}, {2, false, false}, {3, true, false}}, 2},
        {"battle_royale", {{50, true, true}, {2, false, false}}, 0},
        {"battle_royale", {{50, false, true}, {2, false, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.matchType) + " " + std::to_string(c.expected));
        StartClientMatch(c.matchType);
        local->teamId = 0;
        local->alive = false;
        // Registered like the others, so the choice also has to pass over the dead player who is
        // asking.
        players->RegisterPlayer(*local);
        std::vector<ViewPlayer*> others;
        int id = 2;
        for (const Member& m : c.others) {
            others.push_back(AddPlayer(id++, m.team, m.npc));
            others.back()->alive = m.alive;
        }
        Match::IPlayer* chosen = players->ClientGetPlayerToFollowInSpectateMode();
        EXPECT_EQ(chosen, c.expected < 0 ? nullptr : static_cast<Match::IPlayer*>(others[static_cast<size_t>(c.expected)]));
        if (c.expected < 0) {
            EXPECT_TRUE(log.Contains("Did not find player to follow"));
        }

        Match::MatchService::ResetForTesting();
        Engine::Destroy(&manager->GetGameObject());
        rt.Step();
        Match::MatchService::Initialize(&masks);
    }
}

// Local play: the authority hands the kill to the in-match announcements instead of raising
// the kill event.
class LocalPlayKillTest : public Testing::AuthorityMatchFixture {};

TEST_F(LocalPlayKillTest, AKillInLocalPlayGoesToTheKillFeedDirectly) {
    StartMatch(Config("battle_royale", 1, 3));
    ASSERT_TRUE(rt.StepUntil([&] { return players.size() == 3u; }, 600));
    // The match starts and fills under the fixture's own environment; having authority and client
    // in one process from here on is what makes it local play.
    Match::MatchService::SetEnvironment(Match::MatchEnvironment::AuthorityAndClient);
    std::vector<std::string> kills;
    MatchClientHooks::LocalPlayKillSeen = [&](const std::string& killer, const std::string& dead, const std::string&,
                                              const std::string&, int killerId, int deadId) {
        // A player A with id 1 killing B with id 2 is noted as "A>B:1>2". A death without a killer
        // has an empty name and id 0, as in ">C:0>3".
        kills.push_back(killer + ">" + dead + ":" + std::to_string(killerId) + ">" + std::to_string(deadId));
    };
    auto* entities = Manager()->PlayerEntitiesManager();
    players[1]->alive = false;
    entities->AuthorityPlayerDied(*players[1], players[0]);
    players[2]->alive = false;
    entities->AuthorityPlayerDied(*players[2], nullptr);
    // The recording hook refers to the local list, so it is replaced as soon as both kills are in.
    MatchClientHooks::LocalPlayKillSeen = [](const std::string&, const std::string&, const std::string&,
                                             const std::string&, int, int) {};
    ASSERT_EQ(kills.size(), 2u);
    EXPECT_EQ(kills[0], players[0]->PlayerName() + ">" + players[1]->PlayerName() + ":" + std::to_string(players[0]->Id()) +
                            ">" + std::to_string(players[1]->Id()));
    EXPECT_EQ(kills[1], ">" + players[2]->PlayerName() + ":0>" + std::to_string(players[2]->Id()));
}

}  // namespace

// The mirrored two-team types turn the view of team 1 once, when the client gains control.
struct FlipCase {
    const char* matchType;
    int team;
    int flips;
};
class FlipViewTest : public PlayerViewsTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipViewTest, TheSecondTeamOfTheMirroredTypesHasItsViewTurnedOnce) {
    const FlipCase c = GetParam();
    int flips = 0;
    MatchClientHooks::FlipLocalPlayerView = [&] { ++flips; };
    Start(c.matchType);
    // The team decides whether the view turns, so the local player must be set before control is
    // gained.
    LocalView(1, c.team);
    ASSERT_NE(manager->Processor(), nullptr);
    manager->Processor()->ClientControlOfEntityGained();
    manager->Processor()->ClientControlOfEntityGained();  // a second control gain changes nothing
    EXPECT_EQ(flips, c.flips);
    MatchClientHooks::FlipLocalPlayerView = [] {};
}

// Team 0 of base_busters and team 1 of battle_royale are the counter-checks: neither a mirrored
// type nor the second team is enough without the other.
INSTANTIATE_TEST_SUITE_P(MatchTypes, FlipViewTest,
                         ::testing::Values(FlipCase{"base_busters", 1, 1}, FlipCase{"base_busters", 0, 0},
                                           FlipCase{"quick_and_dirty", 1, 1}, FlipCase{"practice", 1, 1},
                                           FlipCase{"battle_royale", 1, 0}));
