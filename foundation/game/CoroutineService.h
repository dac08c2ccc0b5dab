#pragma once
// The persistent host of routines that must outlive the component that starts them (match and
// screen timers, countdown texts, staged loading), and the source of the global
// LateUpdateFired notification, raised once per frame after every component's LateUpdate.
//
// One CoroutineService lives in a start-up scene. When it wakes it becomes Instance and is
// kept across scene loads; a second one removes itself (its object stays) and never raises
// anything.
#include "engine/core/FrameLoop.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "foundation/game/CallbackList.h"

class CoroutineService : public Engine::Component {
public:
    // The component that took the role, or null when none has woken (or it was destroyed
    // with its runtime; a later one then takes the role).
    static CoroutineService* Instance() { return _instance.Get(); }

    // Argument-less subscribers called once per frame while an Instance is active. A
    // subscriber that throws stops that frame's invocation; the frame loop logs it.
    static inline Ruvo::Infrastructure::Event<CoroutineService> LateUpdateFired;

    void Awake() override;
    void OnDestroy() override;

private:
    void FireLateUpdate();

    static inline Engine::Handle<CoroutineService> _instance;
    // Subscribers belong to one runtime's objects: the list starts empty with every runtime.
    static inline const bool _resetRegistered =
        (Engine::Runtime::AddResetHandler("CoroutineService", [] { LateUpdateFired.Clear(); }), true);
    Engine::HookId _lateUpdateHook = 0;
};
