/*
 * Carries one content type from the label look-up to finished scene objects. Load starts the
 * look-up and the loader's completion routine; OnLocationsLoaded sets the target count and starts
 * the instantiations; OnInstanceReady keeps the objects and raises the count that the completion
 * routine compares with the target. Callbacks hold a shared pointer to the record, so it outlives
 * its removal from the loader's list, and _dropped keeps late results from being used.
 */
#include "shell/content/AddressableStatusData.h"

#include <stdexcept>

#include "contracts/match/MatchServiceHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/CoroutineService.h"
#include "foundation/pemrik/TweenUtils.h"
#include "shell/content/AddressablesLoader.h"

namespace Ruvo::Addressables {

AddressableStatusData::AddressableStatusData(AddressableType type, std::string label, AddressablesLoader& loader)
    : _type(type), _label(std::move(label)), _loader(&loader) {}

void AddressableStatusData::Load() {
    if (_dropped) return;
    auto self = shared_from_this();
    AddressablesLoader* loader = _loader.Get();
    try {
        if (!loader) throw std::runtime_error("the content loader is gone");
        Engine::Content::ContentSystem& content = loader->Content();
        loader->EnsureCatalog();
        _locationsAsyncOpHandler = content.LoadResourceLocations(_label);
        _locationsAsyncOpHandler->Completion().Then(
            [self](const std::vector<Engine::Content::ResourceLocation>& locations) {
                if (!self->_dropped) self->OnLocationsLoaded(locations);
            },
            [self](const Engine::Error& error) {
                if (auto* l = self->_loader.Get()) l->FailLoad(self, error);
            });
        _asyncOpHandlerSet = true;
        loader->StartRoutine(loader->CompletionRoutine(self));
    } catch (const std::exception& e) {
        ++FailedAttemps;
        const std::string typeName = AddressableTypeName(_type);
        Engine::Log::Error("Loading addressables of type " + typeName + ". Error: " + e.what());
        // With a limit of 3, the first and second failures (counts 1 and 2) schedule another start
        // and the third gives up.
        if (FailedAttemps < AddressablesLoader::LOADING_MAX_TRIES) {
            Pemrik::TWeener::TweenUtils::Timer(AddressablesLoader::RETRY_LOADING_DELAY, loader).Then([self] {
                self->Load();
            });
        } else {
            Engine::Log::Error("Aborting loading of " + typeName);
            if (loader)
                loader->FailLoad(self, Engine::MakeError("Aborting loading of " + typeName + ": " + e.what()));
        }
    }
}

void AddressableStatusData::OnLocationsLoaded(const std::vector<Engine::Content::ResourceLocation>& locations) {
    TotalAssets = static_cast<int32_t>(locations.size());
    auto self = shared_from_this();
    // Only scene-object templates are instantiated; anything else under the label is counted and
    // never loaded, so such a label never completes (the content build refuses it).
    for (const auto& location : locations) {
        if (location.type != Engine::Content::ResourceType::Template) continue;
        // Runs on the coroutine service and not on the loader, so the routine itself has to check
        // that the loader still exists after its wait.
        Engine::Routines::Start(AddressablesLoader::InstantiateRoutine(self, location), CoroutineService::Instance());
    }
    // Set after the count, because LoadingCompleted needs this flag to tell a fresh record, which
    // also has 0 of 0 assets, from a finished one.
    LocationsLoaded = true;
}

void AddressableStatusData::AddSceneObjectAsyncOperationHandler(std::shared_ptr<InstantiateOperation> handle) {
    _sceneObjectsAsyncOpHandlers.push_back(std::move(handle));
}

std::vector<Engine::GameObject*> AddressableStatusData::Instances() const {
    std::vector<Engine::GameObject*> out;
    // An object destroyed elsewhere leaves an empty handle, which is skipped.
    for (const auto& instance : _instances)
        if (auto* object = instance.Get()) out.push_back(object);
    return out;
}

void AddressableStatusData::OnInstanceReady(Engine::GameObject* instance) {
    if (!instance) return;
    // An instantiation under way when the record was dropped still delivers its object. Drop could
    // not reach it, so it is destroyed here and not counted.
    if (_dropped) {
        Engine::Destroy(instance);
        return;
    }
    if (Engine::GameObject* gameData = MatchTypeArenaHooks::GameDataObject())
        instance->SetParent(gameData);
    else
        Engine::SceneManager::DontDestroyOnLoad(instance);
    _instances.emplace_back(instance);
    ++AssestLoaded;
    AddressablesLoader* loader = _loader.Get();
    // Tested after the count went up, so the instance that completes the second of the two types
    // starts the grace timer. Skins play no part in this event.
    if (loader && (_type == AddressableType::Ruvan || _type == AddressableType::Weapon) &&
        loader->AreRuvansAndWeaponsLoaded()) {
        Pemrik::TWeener::TweenUtils::Timer(AddressablesLoader::RUVAN_LOADING_GRACE_PERIOD, loader).Then([] { AddressablesLoader::RaiseRuvansAndWeaponsLoaded(); });
    }
}

bool AddressableStatusData::Drop() {
    if (_dropped) return false;
    _dropped = true;
    for (auto& instance : _instances)
        if (auto* object = instance.Get()) Engine::Destroy(object);
    _instances.clear();
    return true;
}

}  // namespace Ruvo::Addressables
