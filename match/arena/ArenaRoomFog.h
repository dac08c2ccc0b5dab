#pragma once
// The dark fog over one room on a client: it clears while the local player is near the room
// and closes in again once it has left. The fog mesh's material takes black with the fog's
// opacity in its "_TintColor".
#include "engine/core/Object.h"

namespace Engine {
class Renderer;
}

namespace Ruvo::Match {

class ArenaRoomFog : public Engine::Component {
public:
    static constexpr const char* COLOR_PARAMETER = "_TintColor";

    // ---- template ----
    Engine::GameObject* _fadeContainer = nullptr;
    float _lightenRoomSpeed = 2.0f;
    float _darkenRoomSpeed = 4.0f;
    float _darkenedValue = 0.9f;

    bool IsActive() const { return isDarkening; }
    bool IsFading() const { return isFading; }
    float CurrentAlpha() const { return _currentAlpha; }
    void LightenRoom();
    void DarkenRoom();
    void FadeAction(float speed);

    void Awake() override;
    void Update() override;

private:
    void Apply();

    float _currentAlpha = 0.0f;
    Engine::Renderer* _renderer = nullptr;
    bool isFading = false;
    bool isDarkening = false;
    float _currentFadeSpeed = 1.0f;
};

}  // namespace Ruvo::Match
