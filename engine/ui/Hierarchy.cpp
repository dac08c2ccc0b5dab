#include "engine/ui/Hierarchy.h"

#include <algorithm>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace Engine::UI {

GameObject* CreateUIObject(std::string name, GameObject* parent) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    RectTransform::Of(*o);
    return o;
}

int GetSiblingIndex(const GameObject& object) {
    const GameObject* parent = object.Parent();
    if (!parent) return 0;
    const auto& siblings = parent->Children();
    return int(std::find(siblings.begin(), siblings.end(), &object) - siblings.begin());
}

void SetSiblingIndex(GameObject& object, int index) {
    GameObject* parent = object.Parent();
    if (!parent) return;
    std::vector<GameObject*> order = parent->Children();
    order.erase(std::remove(order.begin(), order.end(), &object), order.end());
    index = std::clamp(index, 0, int(order.size()));
    order.insert(order.begin() + index, &object);
    if (order == parent->Children()) return;
    // The object model appends on reparenting and has no reordering of its own: pass every
    // child through a holder under the same parent (same active state, identity pose, so
    // nothing wakes, sleeps or moves) and back, in the wanted order.
    GameObject* holder = GameObject::Create("~sibling-order", parent);
    for (GameObject* child : order) child->SetParent(holder, false);
    for (GameObject* child : order) child->SetParent(parent, false);
    DestroyImmediate(holder);
}

void SetAsLastSibling(GameObject& object) {
    if (const GameObject* parent = object.Parent()) SetSiblingIndex(object, int(parent->Children().size()) - 1);
}

}  // namespace Engine::UI
