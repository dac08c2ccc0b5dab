/*
 * Points a screen's canvases at one camera, at a fixed plane distance, skipping handles that no
 * longer resolve.
 */
#include "shell/scenes/RuvoSingleSceneManager.h"

namespace Ruvo::Helpers {

void RuvoSingleSceneManager::ApplyCameraToCanvases(Engine::Camera* camera) {
    for (auto& handle : _canvases)
        if (auto* canvas = handle.Get()) {
            canvas->SetWorldCamera(camera);
            canvas->SetPlaneDistance(CANVAS_PLANE_DISTANCE);
        }
}

}  // namespace Ruvo::Helpers
