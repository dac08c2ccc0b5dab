#pragma once
// The smaller pool manager: one pool per template (keyed by the template's name), made on
// demand, whose manager object is made on first use in the scene loaded then and goes with
// it (the next use makes a new one). Idle instances wait, active, under the manager's object;
// IPooledObject components are told on every borrow and return.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/pemrik/objectpool/DynamicSceneObjectPool.h"

namespace Pemrik::ObjectPool {

class SceneObjectPoolManager : public Engine::Component {
public:
    int defaultMaxPoolSize = 1000;

    static Engine::GameObject* Borrow(const std::string& templateName);
    // The instance's component of type T under `newParent`; when it has none the instance
    // goes straight back and the result is null.
    template <class T>
    static T* Borrow(const std::string& templateName, Engine::GameObject* newParent = nullptr) {
        Engine::GameObject* instance = BorrowInternal(templateName, newParent);
        if (T* component = instance->GetComponent<T>()) return component;
        Revert(instance);
        return nullptr;
    }
    static void Revert(const std::string& templateName, Engine::GameObject* instance);
    // Finds the pool through the instance's PoolTemplate; an instance without one is ignored
    // and logged.
    static void Revert(Engine::GameObject* instance);
    static void Revert(Engine::Component* instance);
    static void SetMaxPoolSize(const std::string& templateName, int maxSize);

    // The template's pool, made on demand.
    static DynamicSceneObjectPool& GetPool(const std::string& templateName);

    void Start() override;

private:
    static SceneObjectPoolManager& Singleton();
    static Engine::GameObject* BorrowInternal(const std::string& templateName, Engine::GameObject* newParent);
    DynamicSceneObjectPool& GetPoolFor(const std::string& templateName);

    static inline Engine::Handle<SceneObjectPoolManager> _singleton;
    std::unordered_map<std::string, std::unique_ptr<DynamicSceneObjectPool>> _pools;
};

}  // namespace Pemrik::ObjectPool
