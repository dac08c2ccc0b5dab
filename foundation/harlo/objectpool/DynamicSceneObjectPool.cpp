/*
 * Supplies DynamicPool with game objects instantiated from a named template, and with the hooks to
 * destroy them and tell whether they still exist. The pool keeps raw pointers, so an engine handle
 * is recorded per instance to detect objects destroyed elsewhere.
 */
#include "foundation/harlo/objectpool/DynamicSceneObjectPool.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/objectpool/IPooledComponent.h"

namespace Harlo::ObjectPool {

DynamicSceneObjectPool::DynamicSceneObjectPool(std::string templateName, int maxSize, Engine::GameObject* parent)
    : DynamicPool(maxSize), _template(std::move(templateName)), _parent(parent) {}

Engine::GameObject* DynamicSceneObjectPool::Borrow(Engine::GameObject* parent) {
    // The base call runs the components' OnBorrow hooks, so they run before the object moves to
    // its new parent.
    Engine::GameObject* instance = DynamicPool::Borrow();
    instance->SetParent(parent, true);
    return instance;
}

PoolTemplate* DynamicSceneObjectPool::GetOrAddPoolTemplateComponent(Engine::GameObject& obj) {
    if (auto* existing = obj.GetComponent<PoolTemplate>()) return existing;
    return obj.AddComponent<PoolTemplate>();
}

Engine::GameObject* DynamicSceneObjectPool::CreateNew() {
    Engine::GameObject* instance = Engine::SceneManager::Instantiate(_template, _parent.Get());
    GetOrAddPoolTemplateComponent(*instance)->SourceTemplate = _template;
    // Overwrites an existing entry, because a new object may be given the address of a dead one
    // whose handle is stale.
    _handles.insert_or_assign(instance, Engine::Handle<Engine::GameObject>(instance));
    return instance;
}

void DynamicSceneObjectPool::DestroyExisting(Engine::GameObject* instance) { Engine::Destroy(instance); }

void DynamicSceneObjectPool::OnBorrow(Engine::GameObject* obj) {
    for (IPooledComponent* pooled : obj->GetComponents<IPooledComponent>())
        Engine::FrameLoop::Guard("IPooledComponent.OnBorrow", [pooled] { pooled->OnBorrow(); });
}

void DynamicSceneObjectPool::OnRevert(Engine::GameObject* obj) { obj->SetParent(_parent.Get(), true); }

bool DynamicSceneObjectPool::IsAlive(Engine::GameObject* const& instance) const {
    auto it = _handles.find(instance);
    // The pointer serves only as a key until its handle confirms the object; it is dereferenced
    // after that.
    if (it == _handles.end() || it->second.Get() != instance) return false;
    return !instance->IsDestroyRequested();
}

}  // namespace Harlo::ObjectPool
