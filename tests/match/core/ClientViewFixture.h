/*
 * Base for tests of what a client shows during a match. StartView comes first: it starts the
 * match, attaches the fake HUD and camera, and opens the loopback that Client, Server and Frame
 * use unchecked. ArenaReady and AddPlayer then fill the scene, and Frame moves network and engine
 * together. Server events travel through the client layer into the scene's managers, which call
 * the fakes; these store the calls in counters and lists for the test to read.
 */
#pragma once
// A client's match scene with what its views talk to: an arena with team bases, a HUD, a
// camera and players that record what they are told; and a real match-schema server on
// loopback whose entities and events reach the scene's managers through a client layer.
// Both the engine clock and the network clock are manual.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/arena/IArena.h"
#include "contracts/arena/ITeamBaseViews.h"
#include "contracts/matchclient/IMatchFlowUI.h"
#include "contracts/matchclient/IMatchHud.h"
#include "contracts/matchclient/IMatchSpectateCamera.h"
#include "contracts/players/IPlayerClientView.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "tests/match/core/ClientMatchFixture.h"
#include "tests/match/net/schema/SchemaTestSupport.h"

namespace Ruvo::Testing {

class FakeDropArea : public Match::ITeamBaseDropAreaView {
public:
    explicit FakeDropArea(int team) : team(team) {}
    int TeamId() const override { return team; }
    void Shake() override { ++shakes; }
    void RotateHalfTurn() override { ++halfTurns; }
    void SetColoredAsLocalBase(bool isLocal) override { colouredLocal = isLocal ? 1 : 0; }
    int team;
    // colouredLocal has three states: -1 means never told, 0 not the local base, 1 the local base.
    // A test can thus tell a missing call from a false one.
    int shakes = 0, halfTurns = 0, colouredLocal = -1;
};

class FakeStructure : public Match::ITeamBaseStructureView {
public:
    explicit FakeStructure(int team) : team(team) {}
    int TeamId() const override { return team; }
    int CurrentHp() const override { return hp; }
    float PositionX() const override { return 0.0f; }
    // Sets the hit points without touching the applied list or calling listeners; those belong to
    // ClientApplyHp.
    void AuthorityInitialize(int startHp) override { hp = startHp; }
    void ClientInitialize() override { ++clientInitialized; }
    // The value is stored before the listeners run, so a listener that reads CurrentHp sees the
    // new one. Listeners are called on every apply, even when the value has not changed.
    void ClientApplyHp(int value) override {
        hp = value;
        applied.push_back(value);
        for (auto& [id, listener] : listeners) listener();
    }
    uint64_t AddClientHpChangedListener(std::function<void()> listener) override {
        // Ids start at 1 and are not reused, so 0 can stand for no listener. Removing an id that
        // is not present does nothing.
        listeners[++nextId] = std::move(listener);
        return nextId;
    }
    void RemoveClientHpChangedListener(uint64_t id) override { listeners.erase(id); }
    int team;
    int hp = 0;
    int clientInitialized = 0;
    std::vector<int> applied;
    std::map<uint64_t, std::function<void()>> listeners;
    uint64_t nextId = 0;
};

// Two drop areas and three structures per team for teams 0 to 3.
class ViewArena : public Engine::Component, public Match::IArena, public Match::IArenaTeamBases {
public:
    ViewArena() {
        // Drop areas are pushed in team order, so the index in drops is the team number, which
        // DropAreaOfTeam relies on.
        for (int t = 0; t < 4; ++t) {
            drops.push_back(std::make_unique<FakeDropArea>(t));
            for (int s = 0; s < 3; ++s) structures[t].push_back(std::make_unique<FakeStructure>(t));
        }
    }
    void Initialize(const std::string&, const std::string&) override {}
    // Reports ready from the start, so code that checks this does not wait for Initialize, which
    // does nothing here.
    bool Initialized() const override { return true; }
    Match::ITeamBaseDropAreaView* DropAreaOfTeam(int team) override {
        return team >= 0 && team < 4 ? drops[static_cast<size_t>(team)].get() : nullptr;
    }
    std::vector<Match::ITeamBaseDropAreaView*> DropAreas() override {
        std::vector<Match::ITeamBaseDropAreaView*> out;
        for (auto& d : drops) out.push_back(d.get());
        return out;
    }
    std::vector<Match::ITeamBaseStructureView*> StructuresOfTeam(int team) override {
        std::vector<Match::ITeamBaseStructureView*> out;
        // A team outside 0 to 3 yields an empty list, because the map creates an empty entry for
        // an unknown key. DropAreaOfTeam answers the same case with null.
        for (auto& s : structures[team]) out.push_back(s.get());
        return out;
    }
    // For teams 0 to 3 and indices 0 to 2; neither is checked.
    FakeStructure& Structure(int team, int index) { return *structures[team][static_cast<size_t>(index)]; }
    std::vector<std::unique_ptr<FakeDropArea>> drops;
    std::map<int, std::vector<std::unique_ptr<FakeStructure>>> structures;
};

// One component serves both HUD interfaces. The lists keep order and repeats, so a test can also
// see that a value was sent twice. Calls with an empty body are accepted and leave no trace.
class FakeHud : public Engine::Component, public Match::IMatchHud, public Match::IMatchFlowUI {
public:
    void SetPlayersCounter(int alive) override { counters.push_back(alive); }
    void StartRespawnCountdown(float seconds) override { countdowns.push_back(seconds); }
    void SetTeamCurrencyStatus(int my, int enemy) override { bars.emplace_back(my, enemy); }
    void UpdateTerritoryStatus(int team) override { territories.push_back(team); }
    void SetAlpha(float) override {}
    void StartBlackScreenFadeOut() override {}
    void SetSpectateControlsVisible(bool) override {}
    void SetUserControlsActive(bool active) override { controlsActive.push_back(active); }
    void SetStartCountdownText(const std::string&) override {}
    void HideStartCountdown() override {}
    void MatchEnded() override {}
    std::vector<int> counters;
    std::vector<float> countdowns;
    std::vector<std::pair<int, int>> bars;
    std::vector<int> territories;
    std::vector<bool> controlsActive;
};

class FakeCamera : public Engine::Component, public Match::IMatchSpectateCamera {
public:
    void PauseFollowing() override { ++paused; }
    void ResumeFollowing() override { ++resumed; }
    void Follow(Engine::GameObject& target) override { followed = &target; }
    int paused = 0, resumed = 0;
    // A borrowed pointer, valid while the followed object lives; null until Follow is called.
    Engine::GameObject* followed = nullptr;
};

// A player that also records what its client view is told.
class ViewPlayer : public FakeClientPlayer, public Match::IPlayerClientView {
public:
    void SetModelVisible(bool v) override { modelVisible = v; }
    glm::vec3 LastArenaPosition() const override { return lastPosition; }
    void RefillClipAndResetReload() override { ++refills; }
    void StartLocalHitPointTracker() override { ++hpTrackers; }
    void InitializeOwnerSide() override { ++ownerSides; }
    void InitPlayerEconomy(int level) override { economyLevel = level; }
    void SetBotBrain(bool on) override { botBrain = on; }
    void DisableControls() override { ++controlsDisabled; }
    bool modelVisible = true;
    glm::vec3 lastPosition{0.0f};
    int refills = 0, hpTrackers = 0, ownerSides = 0, economyLevel = 0, controlsDisabled = 0;
    // Starts true, like modelVisible, so that a call with false leaves a visible change. A call
    // with true cannot be told from no call.
    bool botBrain = true;
};

class ClientViewFixture : public ClientMatchFixture {
protected:
    // The loopback is absent when a test never called StartView. Clients shut down before the
    // server, and all of it happens before the base fixture tears down the runtime whose managers
    // listen to the client layer.
    ~ClientViewFixture() override {
        if (loop) {
            for (auto& c : loop->clients) c->ShutdownImmediate();
            loop->server->ShutdownImmediate();
        }
    }
    // The client match of `matchType` with its HUD and camera, and the loopback server.
    void StartView(const std::string& matchType) {
        StartClientMatch(matchType);
        hud = manager->GetGameObject().AddComponent<FakeHud>();
        manager->MatchUI = hud;
        camera = manager->GetGameObject().AddComponent<FakeCamera>();
        manager->SetMatchCamera(camera);
        loop = std::make_unique<Match::Net::Testing::SchemaLoopback>();
        // A failed ASSERT leaves this helper but not the calling test, which goes on without the
        // listeners below being added.
        ASSERT_TRUE(loop->Start({"secret-1"}));
        Client().AddListener(manager->TeamsManager());
        Client().AddListener(players);
    }
    Engine::Net::NetworkLayer& Client() { return *loop->clients[0]; }
    Engine::Net::NetworkLayer& Server() { return *loop->server; }
    // The server's end of the connection belonging to the client that Client returns, for sending
    // to that client alone.
    Engine::Net::Connection& ToClient() { return loop->ServerSideOf(0); }
    // The arena comes up: with the processor ready and the local player attached, the client's
    // basic assets are loaded.
    void ArenaReady() {
        arenaObject = Engine::GameObject::Create("Arena");
        arena = arenaObject->AddComponent<ViewArena>();
        ASSERT_NE(manager->Processor(), nullptr);
        // The view component is already on the object at this point, so the processor can find the
        // arena interfaces on it.
        manager->Processor()->NotifyArenaCreated(*arenaObject);
    }
    // One frame of the engine and one tick of the network.
    void Frame(double dt = 1.0 / 30.0) {
        // The network goes first, so that what it delivers is already there when the engine frame
        // runs.
        loop->Step();
        rt.Step(dt);
    }
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // default limit is 300 frames, 10 s of game time. The condition is evaluated once more for the
    // result, so it must bear repeated calls.
    bool FramesUntil(const std::function<bool()>& done, int max = 300) {
        for (int i = 0; i < max && !done(); ++i) Frame();
        return done();
    }
    ViewPlayer* AddPlayer(int id, int team, bool npc = false) {
        auto* p = Engine::GameObject::Create("Player" + std::to_string(id))->AddComponent<ViewPlayer>();
        // Id, team and NPC flag are set before registration, so that the registry does not meet a
        // player with default values.
        p->id = id;
        p->teamId = team;
        p->npc = npc;
        players->RegisterPlayer(*p);
        return p;
    }

    std::unique_ptr<Match::Net::Testing::SchemaLoopback> loop;
    FakeHud* hud = nullptr;
    FakeCamera* camera = nullptr;
    Engine::GameObject* arenaObject = nullptr;
    ViewArena* arena = nullptr;
};

}  // namespace Ruvo::Testing
