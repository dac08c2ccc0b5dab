#pragma once
// A drawable UI element: a colour, a material and whether it catches pointer hits.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Color.h"

namespace Engine {
class Camera;
}

namespace Engine::UI {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    // Whether pointer hits stop here (default on).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }
    // The renderer's material by name; empty for the default one.
    const std::string& Material() const { return _material; }
    void SetMaterial(std::string material) { _material = std::move(material); }

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;
    // Whether the screen point lies on this graphic's rectangle, seen through `eventCamera`
    // (null for screen-space canvases).
    virtual bool ContainsScreenPoint(const glm::vec2& screen, const Camera* eventCamera) const;

    void Awake() override;

private:
    Color _color = Colors::White;
    bool _raycastTarget = true;
    std::string _material;
};

}  // namespace Engine::UI
