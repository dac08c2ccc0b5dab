/*
 * Projects a screen point onto a world plane by casting the camera's ray through it; the mouse
 * variant only supplies the current pointer position and shares the other method's camera fallback
 * and errors.
 */
#include "foundation/pemrik/CameraUtils.h"

#include <stdexcept>

#include "engine/camera/Camera.h"
#include "engine/camera/Ray.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace Pemrik::EngineUtils {

glm::vec3 CameraUtils::TranslateMousePointToPlane(const glm::vec3& planeNormal, const glm::vec3& planePoint,
                                                  const Engine::Camera* camera) {
    return TranslateScreenPointToPlane(planeNormal, planePoint, Engine::Input::MousePosition(), camera);
}

glm::vec3 CameraUtils::TranslateScreenPointToPlane(const glm::vec3& planeNormal, const glm::vec3& planePoint,
                                                   const glm::vec2& screenPosition, const Engine::Camera* camera) {
    if (!camera) {
        // Each call without a camera warns again and looks up the main camera anew; nothing is
        // cached here.
        Engine::Log::Warning("CameraUtils: TranslateScreenPointToPlane: No camera given, using the main camera");
        camera = Engine::Camera::Main();
        // Without any main camera there is nothing to cast from: a caller's set-up error.
        if (!camera) throw std::runtime_error("CameraUtils: TranslateScreenPointToPlane: There is no main camera");
    }
    const Engine::Plane plane(planeNormal, planePoint);
    const Engine::Ray ray = camera->ScreenPointToRay(screenPosition);
    float enter = 0.0f;
    // Raycast reports through enter how far along the ray the hit lies, so GetPoint may use it
    // only after a true result.
    if (!plane.Raycast(ray, enter)) throw std::runtime_error("Cannot raycast to plane.");
    return ray.GetPoint(enter);
}

}  // namespace Pemrik::EngineUtils
