#pragma once
// The pools of scene objects, one per template (keyed by the template's name). Every
// operation is static and works on Main, a hidden manager made on first use that survives
// scene loads and whose inactive object holds the idle instances. A manager placed in a scene
// instead becomes Main when it starts.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/harlo/objectpool/DynamicSceneObjectPool.h"

namespace Harlo::ObjectPool {

class SceneObjectPoolManager : public Engine::Component {
public:
    // The size limit of a pool made on demand (by a borrow or GetPool).
    int defaultMaxPoolSize = 1000;

    // The manager, made on first read: an inactive, hidden object "ObjectPoolManager" kept
    // across scene loads.
    static SceneObjectPoolManager* Main();
    // Throws std::logic_error("Instance already exists.") when a live manager exists and
    // `value` is not null.
    static void SetMain(SceneObjectPoolManager* value);

    // Makes the template's pool with size limit `size` and pre-caches `precacheSize`
    // instances (`size` when negative) under `pooledParent` (Main's object when null). For a
    // template that has a pool: throws PoolAlreadyExistsForTemplateException with
    // `failIfExists`, else returns that pool unchanged.
    static std::shared_ptr<DynamicSceneObjectPool> CreatePool(const std::string& templateName, int size,
                                                              int precacheSize = -1, bool failIfExists = true,
                                                              Engine::GameObject* pooledParent = nullptr);
    // The template's pool, made on demand (defaultMaxPoolSize, nothing pre-cached).
    static std::shared_ptr<DynamicSceneObjectPool> GetPool(const std::string& templateName);

    // An instance at the scene root. A borrowed instance keeps the world placement it had
    // while idle (the template's placement relative to the pool's parent).
    static Engine::GameObject* Borrow(const std::string& templateName);
    // The instance's component of type T, its object moved under `newParent`; when the instance has no such component it goes straight back to its pool
    // and the result is null.
    template <class T>
    static T* Borrow(const std::string& templateName, Engine::GameObject* newParent = nullptr) {
        Engine::GameObject* instance = BorrowInternal(templateName, newParent);
        if (T* component = instance->GetComponent<T>()) return component;
        Revert(instance);
        return nullptr;
    }

    static void Revert(const std::string& templateName, Engine::GameObject* instance);
    // Finds the pool through the instance's PoolTemplate; an instance without one (not made by
    // a pool) is ignored and logged.
    static void Revert(Engine::GameObject* instance);
    static void Revert(Engine::Component* instance);

    // Removes the template's pool (made first if missing) and destroys its instances.
    static void DestroyPool(const std::string& templateName);
    static void SetMaxPoolSize(const std::string& templateName, int maxSize);

    void Start() override;
    void OnDestroy() override;

private:
    static Engine::GameObject* BorrowInternal(const std::string& templateName, Engine::GameObject* newParent);
    std::shared_ptr<DynamicSceneObjectPool> GetPoolFor(const std::string& templateName);

    static inline Engine::Handle<SceneObjectPoolManager> _singletonInstance;
    std::unordered_map<std::string, std::shared_ptr<DynamicSceneObjectPool>> _pools;
};

}  // namespace Harlo::ObjectPool
