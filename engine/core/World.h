#pragma once
// The set of live objects and the queries over it.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GuardedCall.h"
#include "engine/core/Object.h"

namespace Engine {

// The context of a component hook's guarded call: "<Type>.<hook> on "<object>"".
std::string ComponentHookContext(const Component* component, const char* hook);

// A component hook through the one guarded call (GuardedCall.h), its context built only when
// the hook threw.
template <class F>
inline bool GuardedCall(const Component* component, const char* hook, F&& f) {
    return GuardedCall([component, hook] { return ComponentHookContext(component, hook); }, std::forward<F>(f));
}

class World {
public:
    // Every live object, in creation order (objects whose destruction is pending included).
    static std::vector<GameObject*> AllObjects(bool includeInactive = true);
    static GameObject* Find(std::string_view name);

    // Components of type T. Without `includeInactive` only active-and-enabled ones.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // Every active-and-enabled component implementing interface I, in creation order.
    template <class I>
    static std::vector<I*> FindImplementing() {
        return FindObjectsOfType<I>(false);
    }

    // Internal: used by the object model and the loop.
    static const std::vector<Component*>& ComponentList() { return ComponentsRef(); }
    static void Register(std::shared_ptr<GameObject> object);
    static void RegisterComponent(Component* component);
    static void UnregisterComponent(Component* component);
    static void RequestDestroy(Object* object);
    static void FlushDestroyed();
    static void ReleaseGraveyard();
    static void DestroyAll();
    static void Reset();
    static void QueueStart(Component* component);
    static void RunPendingStarts();
    // Runs `hook` on every started, active-and-enabled component that existed when the pass began.
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void RunDebugGui();
    static void Broadcast(const char* hook, const std::function<void(Component&)>& fn);
    static void RunAwakeAndEnable(GameObject* object);
    static void RunDisable(GameObject* object);
    static void DestroyNow(GameObject* object);
    static void DestroyNow(Component* component);
    static uint64_t NextCreationIndex();

private:
    static std::vector<Component*>& ComponentsRef();
    static void CompactLists();
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : ComponentsRef()) {
        if (!c || c->IsDestroyRequested()) continue;
        if (!includeInactive && !c->IsActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

}  // namespace Engine
