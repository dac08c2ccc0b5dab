/*
 * Converts between screen points and rectangles by casting a ray at the rectangle's plane. The
 * containment test builds on the local point and that on the world point, so a ray that misses
 * gives nullopt at both stages and false at the end.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/RectTransform.h"

namespace Engine::UI {

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, const glm::vec2& screen, float nearZ) {
    if (camera) return camera->ScreenPointToRay(screen);
    return Ray(glm::vec3(screen, nearZ), glm::vec3(0.0f, 0.0f, 1.0f));
}

std::optional<glm::vec3> RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                                  const glm::vec2& screen,
                                                                                  const Camera* camera) {
    // Position() refreshes the rectangle, so the rotation read from the transform below belongs to
    // the current layout.
    const glm::vec3 position = rect.Position();
    const Transform& t = rect.GetTransform();
    // Start the screen ray well in front of the rectangle, whatever its depth.
    const Ray ray = ScreenPointToRay(camera, screen, position.z - 1000.0f);
    // The plane passes through the pivot and its normal is the rectangle's local -z, which faces
    // that ray when the rectangle is unrotated.
    const Plane plane(t.Rotation() * glm::vec3(0.0f, 0.0f, -1.0f), position);
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) return std::nullopt;
    return ray.GetPoint(enter);
}

std::optional<glm::vec2> RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                                  const glm::vec2& screen,
                                                                                  const Camera* camera) {
    auto world = ScreenPointToWorldPointInRectangle(rect, screen, camera);
    if (!world) return std::nullopt;
    return glm::vec2(rect.GetTransform().InverseTransformPoint(*world));
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screen,
                                                        const Camera* camera) {
    auto local = ScreenPointToLocalPointInRectangle(rect, screen, camera);
    // Point and rectangle are both in local units relative to the pivot, so rotation and scale are
    // already accounted for.
    return local && rect.GetRect().Contains(*local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    if (!camera) return glm::vec2(world);
    return glm::vec2(camera->WorldToScreenPoint(world));
}

}  // namespace Engine::UI
