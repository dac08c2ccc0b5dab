#pragma once
// The content loader's record of one content type: whether its locations are known, how many
// templates it has and how many are instantiated, its load promise and its failed starts.
//
// A load that fails after it started (the location look-up, a package that is refused, a
// template that does not build), or a type abandoned after its last failed start, is dropped:
// its promise rejects with the error, the instances it made so far are destroyed and the
// loader forgets the record, so the next request of the type starts afresh.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "shell/content/AddressableType.h"

namespace Ruvo::Addressables {

class AddressablesLoader;

class AddressableStatusData : public std::enable_shared_from_this<AddressableStatusData> {
public:
    using LocationsOperation = Engine::Content::ContentOperation<std::vector<Engine::Content::ResourceLocation>>;
    using InstantiateOperation = Engine::Content::ContentOperation<Engine::GameObject*>;

    bool LocationsLoaded = false;
    int32_t TotalAssets = 0;
    int32_t AssestLoaded = 0;
    Engine::Promise<void> LoadPromise;
    int32_t FailedAttemps = 0;

    AddressableStatusData(AddressableType type, std::string label, AddressablesLoader& loader);

    AddressableType Type() const { return _type; }
    const std::string& Label() const { return _label; }
    bool LoadingCompleted() const { return LocationsLoaded && TotalAssets == AssestLoaded; }
    bool LookupStarted() const { return _asyncOpHandlerSet; }
    // Dropped after a failure: nothing of it goes on.
    bool Dropped() const { return _dropped; }

    // Starts the look-up of the label's locations; a start that fails is retried 3 s later,
    // at most 3 starts in all.
    void Load();
    void AddSceneObjectAsyncOperationHandler(std::shared_ptr<InstantiateOperation> handle);
    const std::vector<std::shared_ptr<InstantiateOperation>>& SceneObjectsAsyncOpHandlers() const {
        return _sceneObjectsAsyncOpHandlers;
    }
    // The instances made so far (those still alive).
    std::vector<Engine::GameObject*> Instances() const;

private:
    friend class AddressablesLoader;

    void OnLocationsLoaded(const std::vector<Engine::Content::ResourceLocation>& locations);
    void OnInstanceReady(Engine::GameObject* instance);
    // Marks the record dropped and destroys its instances; false when it already was.
    bool Drop();

    AddressableType _type;
    std::string _label;
    bool _asyncOpHandlerSet = false;
    std::shared_ptr<LocationsOperation> _locationsAsyncOpHandler;
    std::vector<std::shared_ptr<InstantiateOperation>> _sceneObjectsAsyncOpHandlers;
    std::vector<Engine::Handle<Engine::GameObject>> _instances;
    Engine::Handle<AddressablesLoader> _loader;
    bool _dropped = false;
};

}  // namespace Ruvo::Addressables
