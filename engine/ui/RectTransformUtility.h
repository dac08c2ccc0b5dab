#pragma once
// Conversions between screen points and UI rectangles. `camera` is the canvas's event
// camera: null for screen-space canvases, whose world space is screen pixels.
#include <optional>

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/Ray.h"

namespace Engine::UI {

class RectTransform;

class RectTransformUtility {
public:
    // The ray through a screen point: from the camera, or straight into the screen.
    static Ray ScreenPointToRay(const Camera* camera, const glm::vec2& screen, float nearZ = -1000.0f);
    // Where the ray through `screen` meets the rectangle's plane, in world space.
    static std::optional<glm::vec3> ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                       const glm::vec2& screen, const Camera* camera);
    // The same point in the rectangle's local space (relative to its pivot).
    static std::optional<glm::vec2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                       const glm::vec2& screen, const Camera* camera);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screen, const Camera* camera);
    // A world point as a screen point (x, y only).
    static glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);
};

}  // namespace Engine::UI
