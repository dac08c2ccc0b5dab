#pragma once
// A pool placed in a scene: at its start it makes an inactive child "Instances" for the idle
// instances and registers the template's pool with the manager (or takes the one that
// exists), pre-caching `preCache` instances. Borrowed instances stay under the inactive
// container until the caller moves them. Destroying the component destroys the pool's
// instances; the pool stays registered with the manager.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/harlo/objectpool/DynamicSceneObjectPool.h"

namespace Harlo::ObjectPool {

class SceneObjectPool : public Engine::Component {
public:
    // The registered template pooled here.
    std::string templateName;
    int maxSize = 200;
    int preCache = 50;
    bool dontDestroyOnLoad = false;
    bool hideInInspectorOnRun = true;

    // Both throw std::logic_error("Not initialized") before the component has started.
    Engine::GameObject* Borrow();
    void Revert(Engine::GameObject* obj);

    const std::shared_ptr<DynamicSceneObjectPool>& Pool() const { return _internalPool; }
    Engine::GameObject* Container() const { return _poolContainer.Get(); }

    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<DynamicSceneObjectPool> _internalPool;
    Engine::Handle<Engine::GameObject> _poolContainer;
};

}  // namespace Harlo::ObjectPool
