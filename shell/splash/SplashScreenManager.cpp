/*
 * Keeps one splash object alive across scene loads and turns its timed display into a promise that
 * callers can wait on. Start claims the shared handle, AlertWhenInitialized lets a caller wait for
 * that claim, and PlaySplash then starts a per-frame routine that ends on time-out or on a press.
 */
#include "shell/splash/SplashScreenManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "shell/bootstrap/Bootstrap.h"

void SplashScreenManager::Start() {
    if (Bootstrap::IsDedicatedServer()) {
        Engine::Log::Info("Destroying SplashScreenManager");
        Engine::Destroy(&GetGameObject());
        return;
    }
    // A second instance leaves before it touches _main, so the first one keeps the handle.
    if (Main() && Main() != this) {
        Engine::Log::Info("Duplicate " + TypeName() + ", should only be one - destroying self");
        Engine::Destroy(&GetGameObject());
        return;
    }
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    _main = Engine::Handle<SplashScreenManager>(this);
}

void SplashScreenManager::OnDestroy() {
    // Only the registered instance clears the handle; a duplicate destroyed in Start leaves it
    // alone.
    if (Main() == this) _main = Engine::Handle<SplashScreenManager>();
}

void SplashScreenManager::AlertWhenInitialized(Engine::Promise<void> promise) {
    if (Main()) {
        if (promise.IsPending()) promise.Resolve();
        return;
    }
    // There is no instance yet to run the routine on, so the static runner carries it.
    Pemrik::Utils::CoroutineUtils::RunCoroutine(AlertRoutine(promise));
}

Engine::Routine SplashScreenManager::AlertRoutine(Engine::Promise<void> promise) {
    while (!Main()) co_await Engine::NextFrame{};
    if (promise.IsPending()) promise.Resolve();
}

bool SplashScreenManager::ShouldSkip() { return Engine::Input::GetMouseButton(0) || Engine::Input::TouchCount() > 0; }

Engine::Promise<void> SplashScreenManager::PlaySplash() {
    Engine::Promise<void> end;
    StartRoutine(SplashRoutine(end));
    return end;
}

Engine::Routine SplashScreenManager::SplashRoutine(Engine::Promise<void> end) {
    if (auto* animator = _splashAnimator.Get()) animator->SetTrigger(PLAY_TRIGGER_NAME);
    float remaining = _timeToSplash;
    for (;;) {
        // Tested before the first wait: with a time of 0, or a finger already down, the splash
        // ends without waiting a frame.
        if (remaining <= 0 || ShouldSkip()) {
            if (auto* canvas = _splashCanvas.Get()) canvas->GetGameObject().SetActive(false);
            if (end.IsPending()) end.Resolve();
            co_return;
        }
        remaining -= Engine::Time::DeltaTime();
        co_await Engine::NextFrame{};
    }
}
