#pragma once
// The input-blocking canvas the Root scene brings: while active it is drawn above every
// screen and takes lobby input. None on the dedicated server.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace Engine {
class Camera;
}

namespace Ruvo::UI {

class LobbyUIBlocker : public Engine::Component {
public:
    // The client's blocker made in code, a root object of the scene being built: its own
    // canvas with a raycaster and a clear full-screen image that takes every click and touch
    // while the blocker is on.
    static LobbyUIBlocker* Create();

    void Awake() override;
    void SetEnabled(bool value);
    // World camera, plane distance 90, sorting order 100.
    void ApplyCamera(Engine::Camera* camera);
    Engine::UI::Canvas* GetCanvas() const { return _canvas.Get(); }

private:
    Engine::Handle<Engine::UI::Canvas> _canvas;
};

}  // namespace Ruvo::UI
