#pragma once
// The boxes and pictures of the code-built UIs the drawing benchmarks draw: a box of `size`
// whose centre sits at `center` from `anchor` (0..1 of its parent; the middle by default).
#include <glm/glm.hpp>

#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Ruvo::Bench {

inline Engine::UI::RectTransform* UiBox(Engine::GameObject* parent, glm::vec2 center, glm::vec2 size,
                                        glm::vec2 anchor = glm::vec2(0.5f)) {
    auto* r = Engine::UI::CreateUIObject("box", parent)->GetComponent<Engine::UI::RectTransform>();
    r->SetAnchors(anchor, anchor);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(center);
    return r;
}

inline Engine::UI::Image* UiPicture(Engine::GameObject* parent, glm::vec2 center, glm::vec2 size, const glm::vec4& color,
                                    glm::vec2 anchor = glm::vec2(0.5f)) {
    auto* i = UiBox(parent, center, size, anchor)->GetGameObject().AddComponent<Engine::UI::Image>();
    i->SetColor(color);
    return i;
}

}  // namespace Ruvo::Bench
