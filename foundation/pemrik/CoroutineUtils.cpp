/*
 * Chooses a live host for a routine and starts it there: the given owner while it is usable,
 * otherwise a runner component remembered in a function-local handle. The lookup builds a new
 * scene object only when that handle yields nothing live.
 */
#include "foundation/pemrik/CoroutineUtils.h"

#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace Pemrik::Utils {
namespace {
Engine::Handle<CoroutineRunner>& CachedRunner() {
    static Engine::Handle<CoroutineRunner> runner;
    return runner;
}
}  // namespace

Engine::RoutineHandle CoroutineUtils::RunCoroutine(Engine::Routine enumerable, Engine::Component* owner) {
    Engine::Component* host = owner;
    if (!host || host->IsDestroyed() || host->IsDestroyRequested()) host = GetOrCacheTweenRunner();
    return Engine::Routines::Start(std::move(enumerable), host);
}

CoroutineRunner* CoroutineUtils::GetOrCacheTweenRunner() {
    auto& runner = CachedRunner();
    // A runner already marked for destruction counts as missing, since a routine started on it
    // would end with it.
    if (CoroutineRunner* live = runner.Get(); live && !live->IsDestroyRequested()) return live;
    Engine::GameObject* object = Engine::GameObject::Create("TweenRunner");
    object->SetHideFlags(Engine::HideFlags::HideAndDontSave);
    Engine::SceneManager::DontDestroyOnLoad(object);
    CoroutineRunner* component = object->AddComponent<CoroutineRunner>();
    runner = Engine::Handle<CoroutineRunner>(component);
    return component;
}

}  // namespace Pemrik::Utils
