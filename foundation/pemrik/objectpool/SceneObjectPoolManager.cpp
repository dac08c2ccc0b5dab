/*
 * Routes static borrow and return calls to one pool per template, held by a manager object made on
 * demand. A borrow takes an instance, sets its parent and then tells its pooled components; a
 * return runs parent, hooks and pool in that order. Returns without a template name find it in the
 * instance's PoolTemplate.
 */
#include "foundation/pemrik/objectpool/SceneObjectPoolManager.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "foundation/pemrik/objectpool/PoolInterfaces.h"

namespace Pemrik::ObjectPool {

namespace {
// Each call gets its own guard, so hooks are run one by one under the given name.
template <class F>
void TellPooledObjects(Engine::GameObject& instance, const char* hook, F&& call) {
    for (IPooledObject* pooled : instance.GetComponents<IPooledObject>())
        Engine::FrameLoop::Guard(hook, [&] { call(*pooled); });
}
}  // namespace

SceneObjectPoolManager& SceneObjectPoolManager::Singleton() {
    // A manager about to be destroyed is replaced at once. The pools belong to the manager, so the
    // new one starts with none, and sizes set by SetMaxPoolSize are gone.
    if (auto* existing = _singleton.Get(); existing && !existing->IsDestroyRequested()) return *existing;
    Engine::GameObject* object = Engine::GameObject::Create("ObjectPoolManager");
    _singleton = Engine::Handle<SceneObjectPoolManager>(object->AddComponent<SceneObjectPoolManager>());
    return *_singleton.Get();
}

void SceneObjectPoolManager::Start() {
    GetGameObject().SetHideFlags(GetGameObject().Flags() | Engine::HideFlags::HideInHierarchy);
}

DynamicSceneObjectPool& SceneObjectPoolManager::GetPoolFor(const std::string& templateName) {
    auto it = _pools.find(templateName);
    // The default size is read only when the pool is made; changing it later leaves existing pools
    // as they are.
    if (it == _pools.end())
        it = _pools.emplace(templateName, std::make_unique<DynamicSceneObjectPool>(templateName, defaultMaxPoolSize)).first;
    return *it->second;
}

DynamicSceneObjectPool& SceneObjectPoolManager::GetPool(const std::string& templateName) {
    return Singleton().GetPoolFor(templateName);
}

Engine::GameObject* SceneObjectPoolManager::Borrow(const std::string& templateName) {
    return BorrowInternal(templateName, nullptr);
}

Engine::GameObject* SceneObjectPoolManager::BorrowInternal(const std::string& templateName,
                                                           Engine::GameObject* newParent) {
    Engine::GameObject* instance = Singleton().GetPoolFor(templateName).Borrow();
    DynamicSceneObjectPool::GetOrAddPoolTemplateComponent(*instance);
    // The parent is set before the hooks run, so OnBorrow sees the final place in the scene.
    instance->SetParent(newParent, true);
    TellPooledObjects(*instance, "IPooledObject.OnBorrow", [](IPooledObject& p) { p.OnBorrow(); });
    return instance;
}

void SceneObjectPoolManager::Revert(const std::string& templateName, Engine::GameObject* instance) {
    SceneObjectPoolManager& manager = Singleton();
    DynamicSceneObjectPool& pool = manager.GetPoolFor(templateName);
    // Checked before the instance is touched, since it may be dead or already idle.
    if (!pool.IsBorrowed(instance)) {
        pool.Revert(instance);  // ignored and logged; nothing is moved or told
        return;
    }
    instance->SetParent(&manager.GetGameObject(), true);
    TellPooledObjects(*instance, "IPooledObject.OnRevert", [](IPooledObject& p) { p.OnRevert(); });
    // Comes last so that a hook that borrows cannot be given this same instance. The pool checks
    // again, and drops an instance whose destruction a hook has requested.
    pool.Revert(instance);
}

void SceneObjectPoolManager::Revert(Engine::GameObject* instance) {
    PoolTemplate* source = instance ? instance->GetComponent<PoolTemplate>() : nullptr;
    if (!source) {
        Engine::Log::Error("Revert ignored: the instance was not made by a pool");
        return;
    }
    Revert(source->SourceTemplate, instance);
}

void SceneObjectPoolManager::Revert(Engine::Component* instance) { Revert(instance ? &instance->GetGameObject() : nullptr); }

void SceneObjectPoolManager::SetMaxPoolSize(const std::string& templateName, int maxSize) {
    Singleton().GetPoolFor(templateName).SetMaxSize(maxSize);
}

}  // namespace Pemrik::ObjectPool
