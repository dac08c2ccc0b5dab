#pragma once
// Setters through weak references: they do nothing once the object is gone, so that a screen can
// fill a widget its scene may already have destroyed.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace Engine::UI {

inline void SetText(const Handle<Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

inline void SetActive(const Handle<GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

}  // namespace Engine::UI
