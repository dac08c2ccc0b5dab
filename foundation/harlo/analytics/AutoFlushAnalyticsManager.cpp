/*
 * Adds a timed flush to a wrapped manager. The constructor creates the runner object, Initialize
 * starts the endless routine on it, and the destructor stops that routine before destroying the
 * object.
 */
#include "foundation/harlo/analytics/AutoFlushAnalyticsManager.h"

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace Harlo::Analytics {
namespace {

// Has no behaviour of its own; it gives the routine a component to run on.
class AutoFlushRunner final : public Engine::Component {};

float CheckedDuration(float flushDuration) {
    // The negated test also refuses NaN, which a plain "< 1" would let through. It runs in the
    // initializer list, before the constructor body creates the runner.
    if (!(flushDuration >= 1.0f)) throw NotSupportedError("flushDuration must be >= 1");
    return flushDuration;
}

Engine::Routine FlushLoop(AutoFlushAnalyticsManager* manager) {
    for (;;) {
        co_await Engine::WaitForSeconds{manager->FlushDuration};
        manager->Flush();
    }
}

}  // namespace

AutoFlushAnalyticsManager::AutoFlushAnalyticsManager(std::shared_ptr<IAnalyticsManager> internalManager,
                                                     float flushDuration)
    : BaseProxyAnalyticsManager(std::move(internalManager)), FlushDuration(CheckedDuration(flushDuration)) {
    auto* object = Engine::GameObject::Create("AutoflushAnalyticsManager");
    object->SetHideFlags(Engine::HideFlags::HideAndDontSave);
    Engine::SceneManager::DontDestroyOnLoad(object);
    _runner = object->AddComponent<AutoFlushRunner>();
}

AutoFlushAnalyticsManager::~AutoFlushAnalyticsManager() {
    if (auto* runner = _runner.Get()) {
        runner->StopAllRoutines();
        Engine::Destroy(&runner->GetGameObject());
    }
}

void AutoFlushAnalyticsManager::Initialize() {
    // The wrapped manager is initialized first, so no timed flush can precede its setup.
    InternalManager->Initialize();
    if (auto* runner = _runner.Get()) runner->StartRoutine(FlushLoop(this));
}

}  // namespace Harlo::Analytics
