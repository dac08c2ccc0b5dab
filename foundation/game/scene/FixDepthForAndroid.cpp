/*
 * Adds the depth flag to the camera's mode, keeping flags already set.
 */
#include "foundation/game/scene/FixDepthForAndroid.h"

#include "engine/camera/Camera.h"

void FixDepthForAndroid::Awake() {
    auto* camera = GetGameObject().GetComponent<Engine::Camera>();
    if (!camera) return;
    camera->SetDepthTextureMode(camera->GetDepthTextureMode() | Engine::DepthTextureMode::Depth);
}
