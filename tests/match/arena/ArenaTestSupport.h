/*
 * Stands in for the match around the arena code, so that its tests need no real one. SetUp clears
 * the match service and gives it a set of layer masks held in the fixture. StartMatch then sets
 * the environment, creates the fake manager as a component and registers it, and returns it so
 * that a test can change its public fields. The fakes answer from those fields or with fixed
 * values. TearDown resets the service while the masks still exist.
 */
#pragma once
// Test doubles of the match the arena runs in: a match manager with the arena's queries, and a
// fixture that registers it in the match hub on a stepped runtime.
#include <gtest/gtest.h>

#include "contracts/match/IMatchManager.h"
#include "contracts/match/IMatchManagerArenaQueries.h"
#include "engine/content/Resources.h"
#include "engine/core/Object.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Testing {

// A processor whose readiness the test sets (the arena counts as loaded once both hold).
struct FakeArenaProcessor : Match::IMatchTypeProcessor {
    // Everything reads as ready unless a test clears a flag.
    bool ready = true, arenaReady = true, clientAssetsLoaded = true;
    bool IsProcessorReady() const override { return ready; }
    bool IsArenaReady() const override { return arenaReady; }
    bool AllClientAssetsLoaded() const override { return clientAssetsLoaded; }
    Match::SpawnPointWorldData GetPlayerSpawnPoint(Match::IPlayer&) override { return {}; }
    float RespawnCooldown() const override { return 0.0f; }
};

struct FakeArenaMatchManager : Engine::Component, Match::IMatchManager, Match::IMatchManagerArenaQueries {
    // Not owned: a test that sets a processor must keep it alive for as long as the manager may be
    // asked for it.
    Match::IMatchTypeProcessor* processor = nullptr;
    bool ended = false, teams = false, tournament = false, randomizeSpawnPoints = true, fightStarted = false;
    double fightStartTime = -1.0;
    Engine::Component& ManagerComponent() override { return *this; }
    bool MatchEnded() const override { return ended; }
    Match::IMatchTypeProcessor* CurrentProcessor() const override { return processor; }
    bool IsTeamsMatch() const override { return teams; }
    const Match::IMatchPlayer* LocalPlayer() const override { return nullptr; }
    bool TeamsClientInitialized() const override { return true; }
    bool TeamsAuthorityInitialized() const override { return true; }
    Match::IPlayerEntitiesManager* PlayerEntities() override { return nullptr; }
    bool IsTournamentMatch() const override { return tournament; }
    bool RandomizePlayerSpawnPoints() const override { return randomizeSpawnPoints; }
    double FightingStartServerTime() const override { return fightStartTime; }
    bool AuthorityMatchFightingStarted() const override { return fightStarted; }
};

class ArenaMatchFixture : public ::testing::Test {
protected:
    // Resetting first drops whatever an earlier test left registered. The service is given the
    // address of `masks`, so the bits are filled in before that call.
    void SetUp() override {
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Match::MatchService::ResetForTesting();
        masks._playerLayerMask = 1u << 8;
        masks._arenaWalkObstaclesMask = (1u << 0) | (1u << 9) | (1u << 12);
        masks._arenaProjectileObstacleMask = (1u << 0) | (1u << 9) | (1u << 11) | (1u << 12);
        masks._arenaSolidMask = 1u << 12;
        masks._grassMask = 1u << 13;
        Match::MatchService::Initialize(&masks);
    }
    void TearDown() override {
        Match::MatchService::ResetForTesting();
        Engine::Resources::SetRoot("");
    }
    // Registers a match manager: the process is in a match from then on.
    FakeArenaMatchManager* StartMatch(Match::MatchEnvironment environment) {
        // The environment is set before the manager component is created, so code that runs on its
        // creation already sees the right side.
        Match::MatchService::SetEnvironment(environment);
        manager = Engine::GameObject::Create("MatchManager")->AddComponent<FakeArenaMatchManager>();
        Match::MatchService::RegisterManager(*manager);
        return manager;
    }

    // Declared first and therefore destroyed last, after the masks.
    Engine::Testing::TestRuntime rt;
    Match::Core::RuvoLayerMaskSettings masks;
    FakeArenaMatchManager* manager = nullptr;
};

}  // namespace Ruvo::Testing
