/*
 * Lets a test drive a client's MatchManager with no server behind it. The constructor sets up the
 * game content and the match service, StartClientMatch builds the managers and a local player on
 * top of them, and EndMatch hands the manager an event directly. StartClientMatch has to come
 * before EndMatch, because the manager pointer is null until then. The match service and the
 * resource root are reached through static calls, so the destructor resets them for the next test.
 */
#pragma once
// A client's match scene on the manual clock: the game data from the repository's content, the
// match manager with its player registry and teams manager, registered as the running match,
// and a local player whose life the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "contracts/players/IPlayer.h"
#include "engine/content/Resources.h"
#include "engine/core/Object.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "match/net/schema/NetworkSchema.h"
#include "tests/match/core/ClientRoadFixture.h"

namespace Ruvo::Testing {

// A player entity whose answers the test sets.
class FakeClientPlayer : public Engine::Component, public Match::IPlayer {
public:
    int teamId = 0;
    int id = 1;
    // Drives both IsAlive and HP, so the two cannot disagree. AuthorityKill clears it and no
    // method sets it again; a test that wants the player back writes the field itself.
    bool alive = true;
    bool npc = false;
    std::string name = "Player";
    std::string ruvan = "kappa";
    // Counts calls to EnableControls. DisableControls does not lower it, so it tells how often
    // controls were granted, not whether they are on now.
    int controlsEnabled = 0;

    int TeamId() const override { return teamId; }
    bool IsAttached() const override { return true; }
    // There is no network entity behind this player even though IsAttached answers true, so code
    // under test must cope with null here.
    Engine::Net::NetEntity* Entity() const override { return nullptr; }
    // The interface asks for a mutable object from a const method, hence the cast. It is sound
    // because the component itself is not created const.
    Engine::GameObject& SceneObject() const override { return const_cast<FakeClientPlayer*>(this)->GetGameObject(); }
    int Id() const override { return id; }
    void SetTeamId(int t) override { teamId = t; }
    bool IsNPC() const override { return npc; }
    bool IsAlive() const override { return alive; }
    bool IsTeleporting() const override { return false; }
    bool CanRespawn() const override { return false; }
    int HP() const override { return alive ? 100 : 0; }
    std::string PlayerName() const override { return name; }
    std::string RuvanId() const override { return ruvan; }
    int RuvanIndex() const override { return 0; }
    std::string SkinId() const override { return ""; }
    void SetSkinId(const std::string&) override {}
    void SetBotBrain(bool) override {}
    bool IsBot() const override { return false; }
    void EnableNavigator() override {}
    void DisableNavigator() override {}
    void EnableControls() override { ++controlsEnabled; }
    void DisableControls() override {}
    void ResetSpeed() override {}
    void PlaceAt(const glm::vec3&, const glm::quat&) override {}
    void AuthoritySetReassignControlIfNeeded(Engine::Net::Connection&) override {}
    float AuthorityRespawnServerTime() const override { return 0.0f; }
    void InitPlayerEconomy(int) override {}
    void SetHumanPlayerTournamentEntryLevel(int) override {}
    int AuthorityCurrency() const override { return 0; }
    void CreateCurrencyAroundPlayer(int, IPlayer*) override {}
    void AuthoritySetSurfaceArea(bool) override {}
    void DeactivateInvincibility() override {}
    void AuthorityKill(bool) override { alive = false; }
    void AuthoritySetFutureRespawn(float) override {}
};

class ClientMatchFixture : public ClientRoadFixture {
protected:
    ClientMatchFixture() {
        // The root is set before GameData and the loaders are created, so that content they look
        // up is searched for in the repository.
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
        Data::MatchTypeContent::BuildLoaders(false);
        Match::MatchScene::Register();
        // The reset comes before Initialize so that no state from an earlier test is carried into
        // this one.
        Match::MatchService::ResetForTesting();
        Match::MatchService::Initialize(&masks);
        rt.Step();
    }
    // The service was given the address of masks. Members are destroyed only after this body has
    // run, so the reset happens while masks still exists.
    ~ClientMatchFixture() override {
        Match::MatchService::ResetForTesting();
        Engine::Resources::SetRoot("");
    }

    // The match scene of `matchType` on a client-only process (its flows wait for a server).
    Match::MatchManager* StartClientMatch(const std::string& matchType) {
        // The match type and the environment are set before any manager is created, so a manager
        // that reads them on creation or in its first frame finds the right values.
        Infrastructure::Services::MatchContext::SetStartedMatchTypeData(matchType, false, 0);
        Match::MatchService::SetEnvironment(Match::MatchEnvironment::ClientOnly);
        Engine::GameObject* root = Engine::GameObject::Create("MatchManager");
        players = root->AddComponent<Match::PlayerEntitiesManager>();
        auto* teams = root->AddComponent<Match::MatchTeamsManager>();
        manager = root->AddComponent<Match::MatchManager>();
        // Wiring comes before the step, so the manager's first frame already has its player
        // registry and teams manager.
        manager->WireManagers(players, teams);
        rt.Step();
        local = Engine::GameObject::Create("LocalPlayer")->AddComponent<FakeClientPlayer>();
        // The local player is set after that step, so the first frame runs without one. A test
        // that needs other values changes the fields of local after this method returns.
        players->SetLocalPlayer(local);
        return manager;
    }
    // Calls the handler directly, so the event is neither serialized nor queued and its effects
    // inside OnEvent are in place on return.
    void EndMatch(int winningTeamId) {
        auto event = Take<Match::Net::MatchEndedEvent>();
        event->SetwinningTeamId(winningTeamId);
        manager->OnEvent(*event);
    }
    // Counts log lines, so leaving twice shows as 2. It depends on the wording of that message: if
    // the text changes, this returns 0.
    size_t Leaves() { return log.Sink().CountContaining("MatchManager: Leaving the match"); }

    template <class T>
    static Match::Net::EventRef<T> Take() {
        // The event is found in the shared schema by T::Type and wrapped in its typed reference.
        // The lookup result is dereferenced at once, so T must be an event that the schema
        // contains.
        return Match::Net::EventRef<T>(
            Engine::Net::TakeEvent(*Match::Net::NetworkSchema::Shared()->FindEvent(T::Type), nullptr));
    }

    Match::Core::RuvoLayerMaskSettings masks;
    // These three stay null until StartClientMatch fills them. They are plain pointers to scene
    // components, which the fixture does not delete.
    Match::MatchManager* manager = nullptr;
    Match::PlayerEntitiesManager* players = nullptr;
    FakeClientPlayer* local = nullptr;
};

}  // namespace Ruvo::Testing
