#pragma once
// The pass after each frame's late update that keeps every enabled root canvas up to date:
// rectangles refreshed top-down, then the layout rebuilt when its inputs changed since the
// last rebuild. Canvases register themselves while enabled; the pass runs while any is.
#include <vector>

namespace Engine::UI {

class Canvas;

class CanvasUpdate {
public:
    static void Register(Canvas* canvas);
    static void Unregister(Canvas* canvas);
    // Runs the pass now (the frame loop runs it after the late update).
    static void Run();
    // The registered (enabled) canvases, in the order they were enabled.
    static std::vector<Canvas*> Canvases();
};

}  // namespace Engine::UI
