#pragma once
// Sending an event to the handlers on an object, or to the nearest object up the hierarchy
// that handles it. Only active and enabled components receive events; every handler on the
// target object receives it, in component order. A handler that throws is logged and the
// others still run.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace Engine::UI::ExecuteEvents {

template <class Handler>
std::vector<std::pair<Component*, Handler*>> HandlersOn(const GameObject& object) {
    std::vector<std::pair<Component*, Handler*>> out;
    for (auto& c : object.Components())
        if (!c->IsDestroyRequested() && c->IsActiveAndEnabled())
            if (auto* h = dynamic_cast<Handler*>(c.get())) out.push_back({c.get(), h});
    return out;
}

template <class Handler>
bool CanHandle(const GameObject* object) {
    return object && object->ActiveInHierarchy() && !HandlersOn<Handler>(*object).empty();
}

// Runs `fn` on every handler of `object`; returns whether there was any.
template <class Handler>
bool Execute(GameObject* object, const char* what, const std::function<void(Handler&)>& fn) {
    if (!object) return false;
    auto handlers = HandlersOn<Handler>(*object);
    for (auto& [component, handler] : handlers) {
        if (!component->IsActiveAndEnabled()) continue;  // an earlier handler may have disabled it
        GuardedCall(component, what, [&] { fn(*handler); });
    }
    return !handlers.empty();
}

// The first object from `start` up the hierarchy with a handler, or null.
template <class Handler>
GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->Parent())
        if (CanHandle<Handler>(o)) return o;
    return nullptr;
}

// Sends the event to the first object from `start` up that handles it; returns that object.
template <class Handler>
GameObject* ExecuteHierarchy(GameObject* start, const char* what, const std::function<void(Handler&)>& fn) {
    GameObject* target = GetEventHandler<Handler>(start);
    if (target) Execute<Handler>(target, what, fn);
    return target;
}

}  // namespace Engine::UI::ExecuteEvents
