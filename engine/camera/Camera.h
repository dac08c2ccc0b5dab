#pragma once
// A camera: where it looks from (its object's transform), how it projects (perspective or
// orthographic) and which part of the screen it covers. It converts between world points,
// viewport points (0..1 across its part of the screen) and screen points (pixels from the
// lower-left corner of the screen). Converted points carry in z the distance in front of
// the camera along its forward axis.
//
// Conventions as in the object model: +Z forward, +Y up, +X right. The camera's scale is
// ignored.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Ray.h"
#include "engine/camera/Rect.h"
#include "engine/core/Object.h"

namespace Engine {

// The textures a camera renders besides its image, for effects that read them (flags).
enum class DepthTextureMode : uint32_t { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
    return static_cast<DepthTextureMode>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(DepthTextureMode mode, DepthTextureMode flag) {
    return (static_cast<uint32_t>(mode) & static_cast<uint32_t>(flag)) != 0;
}

class Camera : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    // The first active and enabled camera, in creation order, whose object is tagged
    // "MainCamera"; null when there is none.
    static Camera* Main();
    // Every active and enabled camera, in creation order.
    static std::vector<Camera*> AllCameras();

    // Vertical field of view in degrees, kept within [0.01, 179].
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    // Width over height. Follows the pixel rectangle until set; ResetAspect follows it again.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { _aspectSet = false; }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool value) { _orthographic = value; }
    // Half the height of the view in world units (orthographic only).
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    // Drawing order among cameras (lower first); the renderer's business.
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    // The extra textures it renders (none by default).
    DepthTextureMode GetDepthTextureMode() const { return _depthTextureMode; }
    void SetDepthTextureMode(DepthTextureMode mode) { _depthTextureMode = mode; }

    // The covered part of the screen in normalised coordinates (default: all of it).
    Rect ViewportRect() const { return _viewportRect; }
    void SetViewportRect(const Rect& rect) { _viewportRect = rect; }
    // The covered part in pixels, from the current screen size.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // `viewport.z` / `screen.z` is the distance in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // The ray from the near plane through the point (for perspective cameras it starts on
    // the line from the camera's position; for orthographic ones it runs along forward).
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

private:
    // A point in camera space (x right, y up, z forward) for a viewport point at depth z.
    glm::vec3 ViewportToCameraSpace(const glm::vec3& viewport) const;

    float _fieldOfView = 60.0f;
    float _aspect = 1.0f;
    bool _aspectSet = false;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _depth = 0.0f;
    DepthTextureMode _depthTextureMode = DepthTextureMode::None;
    Rect _viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
