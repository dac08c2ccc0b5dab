/*
 * Turns reset requests and long absences from the foreground into one teardown of the client that
 * ends in a reload of the start scene. RequestReset only sets a flag, which Update picks up; a
 * timed-out return in FocusRegained calls RunReset directly. RunReset tears down at once or waits
 * for a start-up chain still in progress. The request flag and the remembered chain are
 * class-wide, so a request can be made without an instance but is acted on only once one updates.
 */
#include "shell/reset/AppResetManager.h"

#include <utility>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/backend/BackendConnectionHooks.h"
#include "contracts/match/MatchServiceHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/matchnet/MatchNetworkServiceHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "foundation/game/sound/SoundManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/reset/IAppResetManagerListener.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericPopupManager.h"
#include "shell/ui/LoadingScreen.h"

namespace Ruvo::Helpers {

// The first chain seen is kept when further requests arrive before the reset runs, and RunReset
// takes it out again.
void AppResetManager::RequestReset() {
    Engine::Log::Info("AppResetManager: Reset Requested");
    _resetRequested = true;
    // A request made while the start-up chain runs waits for that chain, even when the chain
    // fails before the reset's frame comes (a failed HTTP call asks for a relogin and fails the
    // chain's step at once): the failure's pop-up then asks for the reset.
    if (ClientStartupState::IsExecuting() && !_chainAtRequest) _chainAtRequest = ClientStartupState::CurrentStartupPromise;
}

void AppResetManager::NotifyAndReset(const std::optional<std::string>& popupText,
                                     const std::optional<std::string>& popupTitle) {
    // The request comes before the pop-up, so it stands even when there is no pop-up to open.
    RequestReset();
    if (auto* popup = Ruvo::UI::GenericPopupManager::Popup())
        popup->Open(popupTitle.value_or("Restart required!"), popupText.value_or("Press OK to restart"), "OK", true);
}

// Counts from the last return to the foreground, which is when FocusRegained stamps the time.
// Before the first return the stamp is the clock's epoch, so the result is a span of decades.
std::chrono::system_clock::duration AppResetManager::TimeSpanSinceLastBg() {
    return Engine::Time::WallNow() - LastBackgroundLocalTime;
}

void AppResetManager::ResetProcessState() {
    _focusLossResetsAllowed = false;
    _resetRequested = false;
    _chainAtRequest.reset();
    LastBackgroundLocalTime = std::chrono::system_clock::time_point{};
}

void AppResetManager::Awake() {
    if (Bootstrap::IsDedicatedServer()) {
        Engine::Log::Info("Destroying AppResetManager");
        Engine::Destroy(&GetGameObject());
        return;
    }
    if (Instance() && Instance() != this) {
        Engine::Log::Info("Instance of AppResetManager already exists");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<AppResetManager>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

// The flag is cleared before the reset runs, so a request made during the reset is kept for a
// later frame instead of being wiped.
void AppResetManager::Update() {
    if (!_resetRequested) return;
    _resetRequested = false;
    RunReset();
}

void AppResetManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        FocusRegained();
    else
        FocusLost();
}

void AppResetManager::OnApplicationQuit() {
    Engine::GuardedCall("AppResetManager: disconnecting", [] { BackendConnectionHooks::Disconnect(); });
}

void AppResetManager::TellListeners(bool paused, bool willRestart) {
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IAppResetManagerListener>(
        [&](IAppResetManagerListener& listener) {
            if (paused)
                listener.AppPaused();
            else
                listener.AppResumed(willRestart);
        });
}

// Remembers whether a match was on when focus was lost, because it may be over by the time focus
// returns.
void AppResetManager::FocusLost() {
    _enterBackgroundTime = Engine::Time::RealtimeSinceStartup();
    _wasInMatch = MatchServiceHooks::IsInMatch();
    TellListeners(true, false);
}

void AppResetManager::FocusRegained() {
    // Zero or less means no loss of focus was recorded: 0 at the start, -1 after a handled return.
    // A gain of focus without a loss before it is therefore ignored.
    if (_enterBackgroundTime <= 0) return;
    // The shorter limit applies if a match was on at either end of the absence. With the default
    // limits, 3 s away times out in a match (3 >= 2.5) but not outside one (3 < 5).
    const float limit = (MatchServiceHooks::IsInMatch() || _wasInMatch) ? _timeInBackgroundDuringMatchToResetApp
                                                                          : _timeInBackgroundOutsideMatchToResetApp;
    LastBackgroundLocalTime = Engine::Time::WallNow();
    const bool timedOut = Engine::Time::RealtimeSinceStartup() - _enterBackgroundTime >= limit;
    if (timedOut) {
        // Only a timed-out return uses up the keyboard's exemption; a shorter one leaves it set
        // for the next.
        if (_ignoreNext) {
            _ignoreNext = false;
            TellListeners(false, false);
        } else if (_focusLossResetsAllowed) {
            // Listeners hear of the restart after RunReset, so the teardown has already run by
            // then unless it waits for a start-up chain.
            RunReset();
            TellListeners(false, true);
        } else {
            TellListeners(false, false);
        }
    }
    _enterBackgroundTime = -1;
}

// Takes the chain remembered at the request, but a chain executing now replaces it. A timed-out
// return may come here with no request, and then only the running chain counts.
void AppResetManager::RunReset() {
    std::optional<Engine::Promise<void>> chain = std::exchange(_chainAtRequest, std::nullopt);
    if (ClientStartupState::IsExecuting()) chain = ClientStartupState::CurrentStartupPromise;
    // A chain that has already failed is not resolved either, so it goes the waiting way, where
    // its rejection drops the reset. With no chain, or one that completed since the request, the
    // teardown runs at once.
    const bool executing = chain && !chain->IsResolved();
    Engine::Log::Info(std::string("AppResetManager: Reset requested, is startup flow executing? ") +
                      (executing ? "True" : "False"));
    if (!executing) {
        TearDown();
        return;
    }
    Engine::Log::Info("AppResetManager: Loading sequence in progress, waiting for completion or failure..");
    // A rejected chain drops this reset: its failure handling asks for a new one.
    chain->Then([] { TearDown(); }, [](const Engine::Error&) {});
}

// Every step has a guarded call and a label of its own, so errors are dealt with step by step and
// not around the whole sequence. The connection is dropped first, and the start scene is reloaded
// only after the match, loading screen, touches and music have been dealt with.
void AppResetManager::TearDown() {
    Engine::Log::Info("AppResetManager: Reset app executing...");
    auto step = [](const char* what, auto&& fn) { Engine::GuardedCall(std::string("AppResetManager: ") + what, fn); };
    step("disconnecting", [] { BackendConnectionHooks::Disconnect(); });
    step("killing tweens", [] { Engine::Tween::KillAll(true); });
    step("shutting the match network down", [] { MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities(); });
    step("resetting road data", [] { AccountHooks::ResetProgressionRoads(); });
    step("leaving the match", [] {
        // The match is removed only while its processor is ready; otherwise this step does nothing
        // and the teardown goes on to the scene reload.
        if (MatchServiceHooks::IsInMatch() && MatchServiceHooks::ProcessorReady())
            MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::BadConnection);
    });
    step("hiding the loading screen", [] {
        if (auto* screen = Ruvo::UI::LoadingScreen::Main()) screen->Hide();
    });
    step("resetting touches", [] { MatchClientHooks::ResetTouches(); });
    step("stopping the music", [] {
        if (auto* sound = SoundManager::Instance()) sound->EndMusicImmediate();
    });
    step("resetting match player skins", [] { AccountHooks::ResetMatchPlayerSkinIds(); });
    step("reloading the start scene", [] { RuvoScenesManager::HandleAppReset(); });
    step("cancelling the connect time-out", [] { MatchNetworkServiceHooks::CancelConnectTimeout(); });
    step("clearing the tournament context", [] { TournamentContext::SetTournamentContext(false); });
}

}  // namespace Ruvo::Helpers
