/*
 * Checks every layout element on an object; a single active one with IgnoreLayout is enough.
 */
#include "engine/ui/LayoutElement.h"

namespace Engine::UI {

bool LayoutElement::IsIgnored(const GameObject& object) {
    for (LayoutElement* e : object.GetComponents<LayoutElement>())
        if (e->IsActiveAndEnabled() && e->IgnoreLayout()) return true;
    return false;
}

}  // namespace Engine::UI
