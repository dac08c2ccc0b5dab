#pragma once
// UI-side helpers over the object hierarchy: creating UI objects and changing the order of
// siblings (which decides what is drawn, and takes pointer hits, on top).
#include <string>

#include "engine/core/Object.h"

namespace Engine::UI {

// A new object with a rectangle, under `parent`.
GameObject* CreateUIObject(std::string name, GameObject* parent = nullptr);

// The index among the parent's children; 0 for an object without a parent.
int GetSiblingIndex(const GameObject& object);
// Moves the object to `index` among its siblings (clamped). Objects without a parent are
// left alone. Active states, poses and components are untouched.
void SetSiblingIndex(GameObject& object, int index);
inline void SetAsFirstSibling(GameObject& object) { SetSiblingIndex(object, 0); }
void SetAsLastSibling(GameObject& object);

}  // namespace Engine::UI
