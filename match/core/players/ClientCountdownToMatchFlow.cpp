/*
 * Runs the client's countdown as one frame-by-frame routine that reads the match through the
 * Sources callbacks. Execute starts the routine and hands out the promise; the routine waits for
 * the assets, reads the start time once, chooses how the camera begins and then loops on the
 * remaining seconds rounded up. Reaching zero is the one exit that resolves the promise, and the
 * early returns leave it pending. ForManager builds the callbacks on handles to the manager, HUD
 * and camera, so a call made after one of them is gone gets a fallback value.
 */
#include "match/core/players/ClientCountdownToMatchFlow.h"

#include <cmath>

#include "contracts/matchclient/IMatchFlowCamera.h"
#include "contracts/matchclient/IMatchFlowUI.h"
#include "engine/core/Log.h"
#include "foundation/korvel/NumberText.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Handle.h"
#include "engine/netcode/NetworkLayer.h"
#include "foundation/game/sound/SoundManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "shell/ui/LoadingScreen.h"

namespace Ruvo::Match {

namespace {
constexpr const char* CountdownLogPrefix = "ClientConnectToMatchFlow: ";
}

// The cast cuts the fraction off, so 4.3 would give "4"; the countdown loop passes values already
// rounded up, where 5.0 gives "5".
std::string ClientCountdownToMatchFlow::WholeSecondsText(float seconds) {
    return std::to_string(static_cast<long long>(seconds));
}

std::string ClientCountdownToMatchFlow::ExactSecondsText(float seconds) {
    return Korvel::FormatGeneral(static_cast<double>(seconds), 7);
}

// The exact start moment counts as started: with a start of 100, a server time of 100.0 gives true
// and 99.9 gives false.
bool ClientCountdownToMatchFlow::DidGameStart(float startTime) const {
    // Server time against the start time, both in seconds (the frame number counts frames).
    return _sources.ServerTime() >= static_cast<double>(startTime);
}

void ClientCountdownToMatchFlow::SetCameraStartPosition() {
    Engine::Log::Info(std::string(CountdownLogPrefix) + "Positioning camera at start position...");
    // Without a camera nothing moves, and without a centre source the jump goes to the world
    // origin.
    if (auto* camera = _sources.Camera ? _sources.Camera() : nullptr)
        camera->JumpTo(_sources.ArenaCenterPosition ? _sources.ArenaCenterPosition() : glm::vec3(0.0f));
}

// shared_from_this needs a flow owned by a shared_ptr; the private constructor leaves Create as
// the way to get one.
Engine::Promise<void> ClientCountdownToMatchFlow::Execute() {
    Pemrik::Utils::CoroutineUtils::RunCoroutine(PerformCountdownAndActivateCamera(shared_from_this()), _sources.Runner);
    return _promise;
}

Engine::Routine ClientCountdownToMatchFlow::PerformCountdownAndActivateCamera(
    std::shared_ptr<ClientCountdownToMatchFlow> self) {
    // The reference stays valid across frames because the routine holds self, which owns the
    // sources.
    Sources& s = self->_sources;
    Engine::Promise<void> promise = self->_promise;
    // Camera and HUD are fetched anew at each use, since either may disappear while the routine
    // waits for a frame.
    auto camera = [&s]() -> IMatchFlowCamera* { return s.Camera ? s.Camera() : nullptr; };
    auto hud = [&s]() -> IMatchFlowUI* { return s.Hud ? s.Hud() : nullptr; };

    while (!s.BasicAssetsLoaded()) co_await Engine::NextFrame{};
    // The match may have ended during the wait; the loading screen is then left as it is.
    if (!s.IsInMatch()) co_return;

    if (s.HideLoadingScreen) s.HideLoadingScreen();
    if (auto* c = camera()) c->ApplyArenaAmbientLight();

    const std::optional<float> start = s.StartTime();
    if (!start) co_return;  // the connect flow never starts the countdown without one
    const float startTime = *start;
    MoveCameraModeType mode;
    if (self->DidGameStart(startTime)) {
        if (auto* c = camera())
            if (auto position = s.LocalPlayerPosition()) c->JumpTo(*position);
        mode = MoveCameraModeType::Instant;
    } else {
        self->SetCameraStartPosition();
        mode = MoveCameraModeType::Animated;
    }
    self->_cameraMode = mode;

    // The subtraction runs in double and only the difference is narrowed, which keeps the fraction
    // of a large server time.
    float secondsToStart = static_cast<float>(static_cast<double>(startTime) - s.ServerTime());
    if (auto* c = camera()) c->FollowLocalPlayer();
    // The clock was read again for this value, so the start may have passed since the mode was
    // chosen; the opening animation is then skipped.
    if (secondsToStart > 0.0f) {
        if (auto* c = camera()) {
            if (mode == MoveCameraModeType::Instant) {
                if (auto position = s.LocalPlayerPosition()) c->JumpTo(*position);
            } else {
                c->PlayMatchStartAnimation();
            }
        }
    }
    // When the start has already passed this text is zero or negative, but the loop's first pass
    // hides it before a frame goes by.
    if (auto* h = hud()) h->SetStartCountdownText(ExactSecondsText(secondsToStart));
    Engine::Log::Info(std::string(CountdownLogPrefix) + "Starting countdown: " + ExactSecondsText(secondsToStart) + "!");

    // The exact remaining time shows for one frame before the whole seconds take over.
    if (secondsToStart > 0.0f) co_await Engine::NextFrame{};
    // With 4.3 s left, the first pass turns about 4.28 into 5, which differs from 4.3, so "5"
    // shows with a sound. Nothing changes until the rest drops to 4.0 and n becomes 4. When n
    // reaches 0 it is stored silently, and the pass one frame later hides the text and resolves.
    while (true) {
        if (secondsToStart <= 0.0f) {
            if (auto* h = hud()) h->HideStartCountdown();
            Engine::Log::Info(std::string(CountdownLogPrefix) + "Done waiting, match started!");
            if (promise.IsPending()) promise.Resolve();
            co_return;
        }
        if (!s.NetworkRunning() || !s.IsInMatch() || (s.HudGone && s.HudGone())) co_return;
        const float n = std::ceil(static_cast<float>(static_cast<double>(startTime) - s.ServerTime()));
        if (n != secondsToStart) {
            if (n > 0.0f) {
                if (auto* h = hud()) h->SetStartCountdownText(WholeSecondsText(n));
                if (s.PlayCountdownSound) s.PlayCountdownSound();
            }
            secondsToStart = n;
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Ruvo::Match

// ---- sources of the running match ----
namespace Ruvo::Match {

ClientCountdownToMatchFlow::Sources ClientCountdownToMatchFlow::ForManager(MatchManager& manager) {
    Engine::Handle<MatchManager> m(&manager);
    Sources s;
    s.Runner = &manager;
    s.ServerTime = [m] { return m.Get() ? m.Get()->ClientServerTime() : 0.0; };
    s.StartTime = [m]() -> std::optional<float> {
        if (!m.Get() || !m.Get()->ClientGameStartData) return std::nullopt;
        return m.Get()->ClientGameStartData->GameStartTime;
    };
    s.BasicAssetsLoaded = [] { return MatchService::AllClientBasicAssetsLoaded(); };
    s.IsInMatch = [] { return MatchService::IsInMatch(); };
    s.NetworkRunning = [m] {
        auto* layer = m.Get() ? m.Get()->Layer() : nullptr;
        return layer && layer->IsRunning();
    };
    // Remembering whether a HUD existed separates a headless client, whose count goes on, from a
    // HUD that was destroyed, which ends the loop.
    const bool hadHud = manager.MatchUI != nullptr;
    Engine::Handle<Engine::Component> hudHandle(manager.MatchUI);
    s.Hud = [hudHandle] { return dynamic_cast<IMatchFlowUI*>(hudHandle.Get()); };
    s.HudGone = [hadHud, hudHandle] { return hadHud && !hudHandle.Get(); };
    Engine::Handle<Engine::Component> cameraHandle(manager.MatchCamera());
    s.Camera = [cameraHandle] { return dynamic_cast<IMatchFlowCamera*>(cameraHandle.Get()); };
    s.LocalPlayerPosition = [m]() -> std::optional<glm::vec3> {
        const IPlayer* local = m.Get() ? m.Get()->LocalPlayer() : nullptr;
        if (!local) return std::nullopt;
        return local->SceneObject().GetTransform().Position();
    };
    s.ArenaCenterPosition = [m] {
        auto* processor = m.Get() ? m.Get()->Processor() : nullptr;
        auto* arena = processor ? processor->ArenaObject() : nullptr;
        return arena ? arena->GetTransform().Position() : glm::vec3(0.0f);
    };
    s.HideLoadingScreen = [] {
        if (auto* loading = UI::LoadingScreen::Main()) loading->Hide();
    };
    s.PlayCountdownSound = [] {
        if (auto* sound = ::SoundManager::Instance()) sound->PlayUISfx(sound->CountdownSound, false, 0.0f);
    };
    return s;
}

}  // namespace Ruvo::Match
