/*
 * Creates objects with a rectangle and changes their order among siblings, leaving the move itself
 * to GameObject::SetSiblingIndex.
 */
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

void SetSiblingIndex(GameObject& object, int index) { object.SetSiblingIndex(index); }

// The object is itself among the parent's children, so the last index is the count less one: 3 for
// four children.
void SetAsLastSibling(GameObject& object) {
    if (const GameObject* parent = object.Parent()) SetSiblingIndex(object, int(parent->Children().size()) - 1);
}

}  // namespace Engine::UI
