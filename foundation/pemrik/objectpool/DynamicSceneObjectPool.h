/*
 * Supplies the scene-object side of the generic pool: creation, a liveness test and the dropping
 * of dead instances. The base class decides when each is called, and the handle map links the
 * three.
 */
#pragma once
// A pool of scene objects made from a registered template, each at the scene root.
#include <string>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/pemrik/objectpool/DynamicObjectPool.h"
#include "foundation/pemrik/objectpool/PoolTemplate.h"

namespace Pemrik::ObjectPool {

class DynamicSceneObjectPool : public DynamicObjectPool<Engine::GameObject*> {
public:
    DynamicSceneObjectPool(std::string templateName, int maxSize)
        : DynamicObjectPool(maxSize), _template(std::move(templateName)) {}

    const std::string& Template() const { return _template; }

    static PoolTemplate* GetOrAddPoolTemplateComponent(Engine::GameObject& obj);

protected:
    Engine::GameObject* CreateNew() override;
    bool IsAlive(Engine::GameObject* const& instance) const override;
    // Uses the pointer only as a key, so a destroyed object is fine here.
    void Forget(Engine::GameObject* const& instance) override { _handles.erase(instance); }

private:
    std::string _template;
    // Holds idle and borrowed instances alike, from CreateNew until Forget.
    std::unordered_map<Engine::GameObject*, Engine::Handle<Engine::GameObject>> _handles;
};

}  // namespace Pemrik::ObjectPool
