#include "foundation/game/CoroutineService.h"

#include "engine/core/Scene.h"

void CoroutineService::Awake() {
    if (CoroutineService* existing = Instance(); existing && existing != this) {
        Engine::Destroy(this);
        return;
    }
    _instance = Engine::Handle<CoroutineService>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    // The loop's late-update listeners run after every component's LateUpdate, so the
    // notification comes after all of a frame's updates whatever the component order.
    Engine::Handle<CoroutineService> self(this);
    _lateUpdateHook = Engine::FrameLoop::AddLateUpdateListener("CoroutineService.LateUpdateFired", [self] {
        if (CoroutineService* service = self.Get()) service->FireLateUpdate();
    });
}

void CoroutineService::OnDestroy() {
    if (_lateUpdateHook != 0) Engine::FrameLoop::RemoveLateUpdateListener(_lateUpdateHook);
    _lateUpdateHook = 0;
}

void CoroutineService::FireLateUpdate() {
    if (!IsActiveAndEnabled() || LateUpdateFired.Count() == 0) return;
    LateUpdateFired.Invoke();
}
