/*
 * Ties one template's pool to the life of a scene component. Start sets _internalPool, Borrow and
 * Revert forward to it and throw while it is null, and OnDestroy empties it.
 */
#include "foundation/harlo/objectpool/SceneObjectPool.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "foundation/harlo/objectpool/SceneObjectPoolManager.h"

namespace Harlo::ObjectPool {

void SceneObjectPool::Start() {
    Engine::GameObject* container = Engine::GameObject::Create("Instances", &GetGameObject());
    // Switched off before the pool pre-caches under it, so the idle instances do not wake.
    container->SetActive(false);
    _poolContainer = Engine::Handle<Engine::GameObject>(container);
    // With failIfExists false, a template that already has a pool yields that pool, and maxSize,
    // preCache and container go unused.
    _internalPool = SceneObjectPoolManager::CreatePool(templateName, maxSize, preCache, false, container);
    if (dontDestroyOnLoad) Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    if (hideInInspectorOnRun)
        GetGameObject().SetHideFlags(GetGameObject().Flags() | Engine::HideFlags::HideInHierarchy);
}

Engine::GameObject* SceneObjectPool::Borrow() {
    if (!_internalPool) throw std::logic_error("Not initialized");
    return _internalPool->DynamicPool::Borrow();
}

void SceneObjectPool::Revert(Engine::GameObject* obj) {
    if (!_internalPool) throw std::logic_error("Not initialized");
    _internalPool->Revert(obj);
}

void SceneObjectPool::OnDestroy() {
    if (_internalPool) _internalPool->DepopulateAll();
}

}  // namespace Harlo::ObjectPool
