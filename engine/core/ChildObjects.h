#pragma once
// Building object trees in code: a named child of an object, with or without a component on it.
#include <string>

#include "engine/core/Object.h"

namespace Engine {

inline GameObject* ChildObject(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent); }

// A new child of `parent` named `name`, with a T on it.
template <class T>
T* Child(GameObject& parent, const std::string& name) {
    return GameObject::Create(name, &parent)->AddComponent<T>();
}

}  // namespace Engine
