#pragma once
// Plays the animated splash at the first client start-up of a process; stays for the process.
// None on the dedicated server.
#include "engine/animation/Animator.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"

class SplashScreenManager : public Engine::Component {
public:
    static constexpr const char* PLAY_TRIGGER_NAME = "Play";

    Engine::Handle<Engine::Animator> _splashAnimator;
    Engine::Handle<Engine::UI::Canvas> _splashCanvas;
    float _timeToSplash = 3.0f;

    static SplashScreenManager* Main() { return _main.Get(); }
    // Resolves `promise` as soon as Main exists (at once when it does).
    static void AlertWhenInitialized(Engine::Promise<void> promise);

    Engine::Promise<void> PlaySplash();
    // The primary pointer button is down (a finger on the screen).
    static bool ShouldSkip();

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine SplashRoutine(Engine::Promise<void> end);
    static Engine::Routine AlertRoutine(Engine::Promise<void> promise);
    static inline Engine::Handle<SplashScreenManager> _main;
};
