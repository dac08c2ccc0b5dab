#pragma once
// The client's road from a connected network session to the local player holding its entity:
// it drives the loading screen, starts the arena set-up (MatchAssetsClientSetupFlow), reports
// "connected" and, once the arena is loaded, "ready" to the server, waits for the start data
// and the local player, initialises the teams' view and resolves; the controls follow at the
// start time. In local play the same road runs without network messages.
//
// The start data has a budget of 50 s of game time: when it runs out the promise rejects with
// "Timeout: no game start data from the server" (the match manager then hands over to the
// reconnect path) instead of leaving the player on the faded screen.
#include <memory>
#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"

namespace Ruvo::Match {

class MatchManager;

class MatchAssetsClientSetupFlow {
public:
    MatchAssetsClientSetupFlow(int arenaLayoutSeed, bool isTournament)
        : ArenaLayoutSeed(arenaLayoutSeed), IsTournament(isTournament) {}
    int ArenaLayoutSeed = 0;
    bool IsTournament = false;

    // On the match manager's component; logs the error and does nothing on a dedicated server.
    void Execute(MatchManager& manager);
    static void ClientAssetsLoadingCompleted(MatchManager& manager);

private:
    static Engine::Routine Setup(Engine::Handle<Engine::Component> manager, int seed, bool isTournament);
};

class ClientConnectToMatchFlow {
public:
    static constexpr float GameStartDataBudgetSeconds = 50.0f;

    // Takes the running match manager as its runner.
    ClientConnectToMatchFlow();
    // Resolves once the local player is known and the teams are initialised.
    Engine::Promise<void> Execute();

    bool IsClientReadyToShowMatch() const;

    // One loading step: progress, log line and status text.
    static void LoadingStep(float progress, const std::string& text);

private:
    static Engine::Routine RootConnectionFlow(Engine::Handle<Engine::Component> runner, Engine::Promise<void> done);
    static Engine::Routine WaitForGameStartAndShowCountdown(Engine::Handle<Engine::Component> runner,
                                                            float startTime);

    Engine::Handle<Engine::Component> _runner;
};

}  // namespace Ruvo::Match
