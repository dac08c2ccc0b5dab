/*
 * Looks up a graphic's rectangle and canvas through its game object on each call, and tests screen
 * points against that rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine::UI {

RectTransform* Graphic::GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

Canvas* Graphic::GetCanvas() const { return FindCanvas(GetGameObject()); }

// Colour and alpha play no part, so a fully transparent graphic can still be hit.
bool Graphic::ContainsScreenPoint(const glm::vec2& screen, const Camera* eventCamera) const {
    return RectTransformUtility::RectangleContainsScreenPoint(*GetRectTransform(), screen, eventCamera);
}

void Graphic::Awake() { RectTransform::Of(GetGameObject()); }

}  // namespace Engine::UI
