#pragma once
// Builds a whole frame's draw list: the cameras' 3D views, then the canvases.
#include "engine/draw/DrawList.h"
#include "engine/draw/SceneDraw.h"

namespace Engine::Draw {

struct FrameStats {
    SceneStats scene;
    int graphics = 0;
};

// Resets `list` to the screen's size (Screen) and fills it.
FrameStats BuildFrame(DrawList& list);

}  // namespace Engine::Draw
