#pragma once
// Singletons among the components of the loaded scenes. Instance finds the first object of
// the type, active or not, remembers it for as long as it lives and runs its Init() once.
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "foundation/korvel/engine/KorvSceneBehaviour.h"

namespace Korvel::Engine {

class KorvBaseSingleton : public KorvSceneBehaviour {
public:
    bool IsInitialized() const { return _isInitialized; }
    void MarkInitialized() { _isInitialized = true; }
    virtual void Init() {}

private:
    bool _isInitialized = false;
};

template <class T>
class KorvSingleton : public KorvBaseSingleton {
public:
    // The singleton, or null when no object of the type is loaded.
    static T* Instance() {
        T* instance = _instance.Get();
        if (!instance) {
            instance = ::Engine::World::FindObjectOfType<T>(true);
            if (!instance) return nullptr;
            _instance = ::Engine::Handle<T>(instance);
        }
        if (!instance->IsInitialized()) {
            instance->Init();
            instance->MarkInitialized();
        }
        return instance;
    }

protected:
    void DontDestroyOnLoad() { ::Engine::SceneManager::DontDestroyOnLoad(&GetGameObject()); }

private:
    static inline ::Engine::Handle<T> _instance;
};

}  // namespace Korvel::Engine
