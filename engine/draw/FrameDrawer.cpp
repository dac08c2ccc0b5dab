/*
 * Resets the list to the screen's size, then adds the scene before the canvases, so that these
 * paint over it.
 */
#include "engine/draw/FrameDrawer.h"

#include "engine/camera/Screen.h"
#include "engine/draw/UiDraw.h"

namespace Engine::Draw {

FrameStats BuildFrame(DrawList& list) {
    list.Reset(Screen::Width(), Screen::Height());
    FrameStats stats;
    stats.scene = DrawScene(list, CamerasInDrawOrder());
    stats.graphics = DrawCanvases(list);
    return stats;
}

}  // namespace Engine::Draw
