/*
 * Keeps one process-wide list of change listeners and passes transform and component changes to
 * them in the order they were added. A flag follows whether the list is empty, so the inline
 * Listening test can spare callers the walk.
 */
#include "engine/core/ObjectChanges.h"

#include <algorithm>
#include <vector>

namespace Engine::ObjectChanges {
namespace {
std::vector<ObjectChangeListener*>& Listeners() {
    // Never destroyed: objects may still change while the process exits.
    static auto* all = new std::vector<ObjectChangeListener*>();
    return *all;
}
}  // namespace

namespace Detail {
bool g_listening = false;
}

void AddListener(ObjectChangeListener* listener) {
    auto& all = Listeners();
    if (!listener || std::find(all.begin(), all.end(), listener) != all.end()) return;
    all.push_back(listener);
    Detail::g_listening = true;
}

void RemoveListener(ObjectChangeListener* listener) {
    auto& all = Listeners();
    all.erase(std::remove(all.begin(), all.end(), listener), all.end());
    Detail::g_listening = !all.empty();
}

// Walks the live list, so a callback must not add or remove listeners.
void TransformChanged(Transform& transform) {
    for (ObjectChangeListener* l : Listeners()) l->OnTransformChanged(transform);
}

void ComponentsChanged(GameObject& object) {
    for (ObjectChangeListener* l : Listeners()) l->OnComponentsChanged(object);
}

}  // namespace Engine::ObjectChanges
