/*
 * Takes a client from the loading screen into a running match. Execute starts RootConnectionFlow,
 * which launches the asset set-up beside itself, then waits in turn for the start data, the match
 * processor and teams, and the local player. It then settles the caller's promise and leaves the
 * countdown to a further routine that enables the controls. The routines meet through the match
 * manager, which can go away during a wait, so they hold a handle and look the manager up again
 * after each frame.
 */
#include "match/core/players/ClientConnectToMatchFlow.h"

#include <string>

#include "backend/utils/ListenerUtils.h"
#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/match/IRuvoMatchActionListener.h"
#include "contracts/matchclient/IMatchFlowUI.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "foundation/korvel/NumberText.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchContext.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "shell/ui/LoadingScreen.h"

namespace Ruvo::Match {

namespace {

constexpr const char* Prefix = "ClientConnectToMatchFlow: ";

// Gives null when the component is gone or is not a MatchManager; code that resumes after a wait
// must test for it.
MatchManager* ManagerOf(const Engine::Handle<Engine::Component>& handle) {
    return dynamic_cast<MatchManager*>(handle.Get());
}

template <class E>
void SendToServer(MatchManager& manager) {
    // Without a network layer the event is dropped silently.
    if (auto* layer = manager.Layer()) Net::SchemaEvent<E>::Create(*layer, Engine::Net::GlobalTarget::OnlyServer).Send(*layer);
}

}  // namespace

// ---- arena set-up ----

void MatchAssetsClientSetupFlow::Execute(MatchManager& manager) {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("MatchAssetsClientSetupFlow was called by server, but why?");
        return;
    }
    Pemrik::Utils::CoroutineUtils::RunCoroutine(
        Setup(Engine::Handle<Engine::Component>(&manager), ArenaLayoutSeed, IsTournament), &manager);
}

Engine::Routine MatchAssetsClientSetupFlow::Setup(Engine::Handle<Engine::Component> handle, int seed,
                                                  bool isTournament) {
    Engine::Log::Info("MatchAssetsClientSetupFlow: Waiting for match data from server");
    while (!MatchService::ProcessorReady()) co_await Engine::NextFrame{};
    Engine::Log::Info("MatchAssetsClientSetupFlow: Processor is ready");
    // Only a pure client loads the arena here; elsewhere the processor being ready is enough.
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Info("MatchAssetsClientSetupFlow: Loading arena");
        ArenaMatchHooks::AddArena(seed, isTournament).Done(
            [handle](Engine::GameObject* arena) {
                // The load may finish after the manager is gone, so it is looked up through the
                // handle and not captured as a pointer.
                auto* manager = ManagerOf(handle);
                if (manager && arena && manager->Processor()) manager->Processor()->NotifyArenaCreated(*arena);
            },
            [](const Engine::Error& error) {
                Engine::Log::Error("MatchAssetsClientSetupFlow: Loading the arena failed: " + Engine::ErrorMessage(error));
            });
        while (!MatchService::AreProcessorAndArenaReady()) co_await Engine::NextFrame{};
        Engine::Log::Info("MatchAssetsClientSetupFlow: Arena load complete");
    }
    if (auto* manager = ManagerOf(handle)) ClientAssetsLoadingCompleted(*manager);
}

void MatchAssetsClientSetupFlow::ClientAssetsLoadingCompleted(MatchManager& manager) {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("Server called event, but why??");
        return;
    }
    Engine::Log::Info("Client loaded all assets and is ready for match. alerting server");
    if (MatchService::EnvironmentIsClientOnly()) SendToServer<Net::PlayerReadyForMatchEvent>(manager);
}

// ---- root flow ----

ClientConnectToMatchFlow::ClientConnectToMatchFlow() {
    // With no manager the handle stays empty, and Execute then rejects.
    if (auto* manager = dynamic_cast<MatchManager*>(MatchService::Manager()))
        _runner = Engine::Handle<Engine::Component>(manager);
}

void ClientConnectToMatchFlow::LoadingStep(float progress, const std::string& text) {
    Engine::Log::Info(std::string(Prefix) + text);
    if (auto* loading = UI::LoadingScreen::Main()) {
        loading->SetLoadingProgress(progress);
        loading->SetLoadingText(text);
    }
}

bool ClientConnectToMatchFlow::IsClientReadyToShowMatch() const {
    auto* manager = ManagerOf(_runner);
    if (!manager || !MatchService::ProcessorReady()) return false;
    // A teams match also needs its teams manager; other matches are ready with the processor
    // alone. RootConnectionFlow waits for the same condition.
    return !manager->IsTeamsMatch() || manager->TeamsManager() != nullptr;
}

Engine::Promise<void> ClientConnectToMatchFlow::Execute() {
    Engine::Log::Info(std::string(Prefix) + "Starting client connect to match flow...");
    Engine::Promise<void> done;
    if (!_runner.Get()) {
        done.Reject("ClientConnectToMatchFlow: no match manager");
        return done;
    }
    Pemrik::Utils::CoroutineUtils::RunCoroutine(RootConnectionFlow(_runner, done), _runner.Get());
    return done;
}

Engine::Routine ClientConnectToMatchFlow::RootConnectionFlow(Engine::Handle<Engine::Component> runner,
                                                             Engine::Promise<void> done) {
    using Infrastructure::Services::MatchContext;
    const bool clientOnly = MatchService::EnvironmentIsClientOnly();
    {
        auto* manager = ManagerOf(runner);
        // Runs beside this flow and is not awaited: the arena can still be loading while the waits
        // below go on.
        MatchAssetsClientSetupFlow(MatchContext::LastArenaLayoutSeed(), MatchContext::LastStartedMatchIsTournament())
            .Execute(*manager);
        if (clientOnly) SendToServer<Net::PlayerConnectedEvent>(*manager);
    }
    LoadingStep(0.8f, "Connecting to match...");

    if (clientOnly) {
        Engine::Log::Info(std::string(Prefix) + "Waiting for server to send game start...");
        // Only this wait has a time limit. Running out does not end the flow: the data may still
        // arrive during the later waits, and its absence is judged just before the countdown.
        float budget = GameStartDataBudgetSeconds;
        while (true) {
            auto* manager = ManagerOf(runner);
            // The match is gone; the flow ends without settling the promise, so a caller cannot
            // count on an answer.
            if (!manager) co_return;
            if (manager->ClientGameStartData) {
                Engine::Log::Info(std::string(Prefix) + "Game start received...");
                break;
            }
            // Counts frame time: with a budget of 1 second, for example, and frames of 0.25, the
            // wait still goes on at exactly 0 and ends on the fifth pass.
            budget -= Engine::Time::DeltaTime();
            if (budget < 0.0f) break;
            co_await Engine::NextFrame{};
        }
    }
    LoadingStep(0.9f, "Connected to server...");

    while (true) {
        auto* manager = ManagerOf(runner);
        if (!manager) co_return;
        const bool teamsReady = !manager->IsTeamsMatch() || manager->TeamsManager() != nullptr;
        if (MatchService::ProcessorReady() && teamsReady) break;
        co_await Engine::NextFrame{};
    }

    if (clientOnly) {
        // After the wait above a teams match has its teams manager; other matches may have none,
        // hence the test.
        if (auto* manager = ManagerOf(runner))
            if (auto* teams = manager->TeamsManager()) teams->Initialize();
        Engine::Log::Info(std::string(Prefix) + "Waiting for local player object to sync...");
        while (true) {
            auto* manager = ManagerOf(runner);
            if (!manager) co_return;
            if (manager->LocalPlayer()) break;
            co_await Engine::NextFrame{};
        }
        Engine::Log::Info(std::string(Prefix) + "Local player object found!");
    }

    LoadingStep(0.7f, "Waiting for players...");
    LoadingStep(1.0f, "Game starting!");

    auto* manager = ManagerOf(runner);
    if (!manager) co_return;
    if (!manager->ClientGameStartData) {
        // Without a start time there is nothing to count down to: say so, and let the
        // manager take the player out of the faded screen.
        done.Reject("Timeout: no game start data from the server");
        co_return;
    }
    // Started as a routine of its own so that the promise can resolve now, while the countdown
    // still runs.
    Pemrik::Utils::CoroutineUtils::RunCoroutine(
        WaitForGameStartAndShowCountdown(runner, manager->ClientGameStartData->GameStartTime), runner.Get());
    done.Resolve();
    // Sent after the promise resolves and not tied to the start time, so the controls may still be
    // off.
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IRuvoMatchActionListener>(
        [](IRuvoMatchActionListener& l) { l.OnEnteredMatch(); });
}

Engine::Routine ClientConnectToMatchFlow::WaitForGameStartAndShowCountdown(Engine::Handle<Engine::Component> runner,
                                                                           float startTime) {
    {
        auto* manager = ManagerOf(runner);
        if (!manager) co_return;
        if (MatchService::EnvironmentIsClientOnly()) {
            if (!manager->ClientNetworkConnected()) co_return;
            Engine::Log::Info(std::string(Prefix) + "Waiting for game start " +
                              Korvel::FormatGeneral(static_cast<double>(startTime) - manager->ClientServerTime(), 7));
        }
    }
    while (true) {
        auto* manager = ManagerOf(runner);
        if (!manager) co_return;
        // Outside a client-only environment a missing connection skips the wait for the start
        // time, and the controls come as soon as the local player exists.
        if (!manager->ClientNetworkConnected()) {
            if (MatchService::EnvironmentIsClientOnly()) co_return;  // lost: nothing is enabled
            break;
        }
        if (manager->ClientServerTime() >= static_cast<double>(startTime)) break;
        co_await Engine::NextFrame{};
    }
    // The player object may not exist yet at the start time, so this looks once per frame until it
    // does.
    while (true) {
        auto* manager = ManagerOf(runner);
        if (!manager) co_return;
        if (auto* local = const_cast<IPlayer*>(manager->LocalPlayer())) {
            // A player already dead at this moment gets no controls, and the routine still ends.
            if (local->IsAlive()) {
                local->EnableControls();
                // The interface is optional: a match UI that is absent or of another type is
                // skipped.
                if (auto* ui = dynamic_cast<IMatchFlowUI*>(manager->MatchUI)) ui->SetUserControlsActive(true);
            }
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Ruvo::Match
