#pragma once
// A pool of scene objects made from a registered template (SceneManager::RegisterTemplate).
// Idle instances live under the pool's parent, which is kept inactive, so an instance wakes
// when it is moved under an active parent (or to the scene root) and sleeps again when it is
// returned. Instances destroyed behind the pool's back are noticed through weak handles.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/harlo/objectpool/DynamicPool.h"
#include "foundation/harlo/objectpool/PoolTemplate.h"

namespace Harlo::ObjectPool {

class DynamicSceneObjectPool : public DynamicPool<Engine::GameObject*> {
public:
    // `parent` holds the idle instances; when it is gone, new instances are made at the
    // scene root.
    DynamicSceneObjectPool(std::string templateName, int maxSize, Engine::GameObject* parent);

    const std::string& Template() const { return _template; }
    Engine::GameObject* Parent() const { return _parent.Get(); }

    using DynamicPool::Borrow;
    // Borrows and moves the instance under `parent` (null: the scene root), keeping its world
    // position.
    Engine::GameObject* Borrow(Engine::GameObject* parent);

    static PoolTemplate* GetOrAddPoolTemplateComponent(Engine::GameObject& obj);

protected:
    Engine::GameObject* CreateNew() override;
    void DestroyExisting(Engine::GameObject* instance) override;
    // Tells every component of the instance itself (not of its children) that implements
    // IPooledComponent.
    void OnBorrow(Engine::GameObject* obj) override;
    void OnRevert(Engine::GameObject* obj) override;
    bool IsAlive(Engine::GameObject* const& instance) const override;
    void Forget(Engine::GameObject* const& instance) override { _handles.erase(instance); }

private:
    std::string _template;
    Engine::Handle<Engine::GameObject> _parent;
    // A handle per instance on the books: a pointer is only followed while its handle says
    // the object lives.
    std::unordered_map<Engine::GameObject*, Engine::Handle<Engine::GameObject>> _handles;
};

}  // namespace Harlo::ObjectPool
