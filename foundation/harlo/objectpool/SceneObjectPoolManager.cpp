/*
 * Keeps a map from template name to pool on one manager, which is reached through a weak static
 * handle. The static calls go through Main, which makes a manager when there is none, then
 * GetPoolFor, which makes a missing pool with the default limit, and end in the pool itself.
 * CreatePool is the path that lets the caller choose limit, parent and pre-caching.
 */
#include "foundation/harlo/objectpool/SceneObjectPoolManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Harlo::ObjectPool {

SceneObjectPoolManager* SceneObjectPoolManager::Main() {
    // A manager whose destruction has been requested counts as gone already. The new one starts
    // with an empty map; pools are not carried over.
    if (auto* existing = _singletonInstance.Get(); existing && !existing->IsDestroyRequested()) return existing;
    Engine::GameObject* object = Engine::GameObject::Create("ObjectPoolManager");
    Engine::SceneManager::DontDestroyOnLoad(object);
    object->SetHideFlags(Engine::HideFlags::HideAndDontSave);
    // Inactive, so the instances under it sleep; its own start never runs.
    object->SetActive(false);
    // Registered here directly, because Start, which registers a placed manager, does not run on
    // this object.
    _singletonInstance = Engine::Handle<SceneObjectPoolManager>(object->AddComponent<SceneObjectPoolManager>());
    return _singletonInstance.Get();
}

void SceneObjectPoolManager::SetMain(SceneObjectPoolManager* value) {
    SceneObjectPoolManager* existing = _singletonInstance.Get();
    if (existing && existing->IsDestroyRequested()) existing = nullptr;
    // Null passes even while a manager lives and clears the handle; passing the registered manager
    // again throws.
    if (existing && value) throw std::logic_error("Instance already exists.");
    _singletonInstance = Engine::Handle<SceneObjectPoolManager>(value);
}

void SceneObjectPoolManager::Start() {
    GetGameObject().SetHideFlags(GetGameObject().Flags() | Engine::HideFlags::HideInHierarchy);
    // Throws if an earlier pool call has already made a Main, so a placed manager must start
    // before the first such call.
    SetMain(this);
}

void SceneObjectPoolManager::OnDestroy() {
    // Compared first, so that the end of a replaced manager leaves its successor registered.
    if (_singletonInstance.Get() == this) _singletonInstance.Reset();
}

std::shared_ptr<DynamicSceneObjectPool> SceneObjectPoolManager::GetPoolFor(const std::string& templateName) {
    auto it = _pools.find(templateName);
    if (it == _pools.end())
        it = _pools
                 .emplace(templateName,
                          std::make_shared<DynamicSceneObjectPool>(templateName, defaultMaxPoolSize, &GetGameObject()))
                 .first;
    return it->second;
}

std::shared_ptr<DynamicSceneObjectPool> SceneObjectPoolManager::CreatePool(const std::string& templateName, int size,
                                                                           int precacheSize, bool failIfExists,
                                                                           Engine::GameObject* pooledParent) {
    SceneObjectPoolManager* main = Main();
    if (!main->_pools.count(templateName)) {
        if (!pooledParent) pooledParent = &main->GetGameObject();
        auto pool = std::make_shared<DynamicSceneObjectPool>(templateName, size, pooledParent);
        // Registered before it fills, so a lookup by name during pre-caching finds this pool.
        main->_pools.emplace(templateName, pool);
        // With size 20, a precacheSize of -1 asks for 20 instances and 5 asks for 5.
        pool->PreCache(precacheSize < 0 ? size : precacheSize);
    } else if (failIfExists) {
        throw PoolAlreadyExistsForTemplateException();
    }
    return GetPool(templateName);
}

std::shared_ptr<DynamicSceneObjectPool> SceneObjectPoolManager::GetPool(const std::string& templateName) {
    return Main()->GetPoolFor(templateName);
}

Engine::GameObject* SceneObjectPoolManager::Borrow(const std::string& templateName) {
    return BorrowInternal(templateName, nullptr);
}

Engine::GameObject* SceneObjectPoolManager::BorrowInternal(const std::string& templateName,
                                                           Engine::GameObject* newParent) {
    Engine::GameObject* instance = Main()->GetPoolFor(templateName)->Borrow(newParent);
    // Settled under the new parent as it now stands (its local pose is kept).
    instance->SetParent(newParent, false);
    return instance;
}

void SceneObjectPoolManager::Revert(const std::string& templateName, Engine::GameObject* instance) {
    Main()->GetPoolFor(templateName)->Revert(instance);
}

void SceneObjectPoolManager::Revert(Engine::GameObject* instance) {
    // A null instance takes the same path as one without a PoolTemplate.
    PoolTemplate* source = instance ? instance->GetComponent<PoolTemplate>() : nullptr;
    if (!source) {
        Engine::Log::Error("Revert ignored: the instance was not made by a pool");
        return;
    }
    Revert(source->SourceTemplate, instance);
}

void SceneObjectPoolManager::Revert(Engine::Component* instance) { Revert(instance ? &instance->GetGameObject() : nullptr); }

void SceneObjectPoolManager::DestroyPool(const std::string& templateName) {
    SceneObjectPoolManager* main = Main();
    auto pool = main->GetPoolFor(templateName);
    // Unregistered first, while the local shared_ptr keeps the pool alive: a borrow made during
    // the destruction gets a fresh pool, not the one being emptied.
    main->_pools.erase(templateName);
    pool->DepopulateAll();
}

void SceneObjectPoolManager::SetMaxPoolSize(const std::string& templateName, int maxSize) {
    // A template without a pool gets one first, whose default limit is then replaced.
    Main()->GetPoolFor(templateName)->SetMaxSize(maxSize);
}

}  // namespace Harlo::ObjectPool
