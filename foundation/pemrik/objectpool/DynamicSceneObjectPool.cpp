/*
 * Makes pool instances from the template and tells whether they still exist, through handles keyed
 * by raw pointer.
 */
#include "foundation/pemrik/objectpool/DynamicSceneObjectPool.h"

#include "engine/core/Scene.h"

namespace Pemrik::ObjectPool {

PoolTemplate* DynamicSceneObjectPool::GetOrAddPoolTemplateComponent(Engine::GameObject& obj) {
    if (auto* existing = obj.GetComponent<PoolTemplate>()) return existing;
    return obj.AddComponent<PoolTemplate>();
}

Engine::GameObject* DynamicSceneObjectPool::CreateNew() {
    Engine::GameObject* instance = Engine::SceneManager::Instantiate(_template);
    GetOrAddPoolTemplateComponent(*instance)->SourceTemplate = _template;
    // Overwrites an entry left by a dead object whose address the new instance reuses.
    _handles.insert_or_assign(instance, Engine::Handle<Engine::GameObject>(instance));
    return instance;
}

bool DynamicSceneObjectPool::IsAlive(Engine::GameObject* const& instance) const {
    auto it = _handles.find(instance);
    // The handle is checked before the pointer is followed, as the object may be gone.
    if (it == _handles.end() || it->second.Get() != instance) return false;
    return !instance->IsDestroyRequested();
}

}  // namespace Pemrik::ObjectPool
