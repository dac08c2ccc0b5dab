#pragma once
// Screen points turned into points on a plane of the world.
//
// (The library's namespace for this is "Engine" under Pemrik; here it is EngineUtils, since a
// Pemrik::Engine namespace would hide the engine's own ::Engine from all Pemrik code.)
#include <glm/glm.hpp>

namespace Engine {
class Camera;
}

namespace Pemrik::EngineUtils {

class CameraUtils {
public:
    // Where the camera's ray through the current pointer (mouse) position meets the plane.
    static glm::vec3 TranslateMousePointToPlane(const glm::vec3& planeNormal, const glm::vec3& planePoint,
                                                const Engine::Camera* camera = nullptr);
    // Where the camera's ray through `screenPosition` (pixels from the lower-left corner)
    // meets the plane through `planePoint` facing `planeNormal`. Without a camera the main
    // camera is used, with a warning. Fails with "Cannot raycast to plane." when the ray does
    // not meet the plane in front of the camera.
    static glm::vec3 TranslateScreenPointToPlane(const glm::vec3& planeNormal, const glm::vec3& planePoint,
                                                 const glm::vec2& screenPosition,
                                                 const Engine::Camera* camera = nullptr);
};

}  // namespace Pemrik::EngineUtils
