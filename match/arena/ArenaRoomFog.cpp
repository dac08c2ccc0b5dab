#include "match/arena/ArenaRoomFog.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Ruvo::Match {

void ArenaRoomFog::Awake() {
    if (!_fadeContainer) {
        Engine::Log::Error("FadeContainer for object: " + GetGameObject().Name() + " is missing.");
        return;
    }
    _renderer = _fadeContainer->GetComponentInChildren<Engine::Renderer>(true);
    if (!_renderer) Engine::Log::Error("Must add renderer to fade meshes");
    Apply();
}

void ArenaRoomFog::LightenRoom() {
    isFading = true;
    isDarkening = false;
    _currentFadeSpeed = _lightenRoomSpeed;
}

void ArenaRoomFog::DarkenRoom() {
    isFading = true;
    isDarkening = true;
    _currentFadeSpeed = _darkenRoomSpeed;
}

void ArenaRoomFog::FadeAction(float speed) {
    isFading = true;
    _currentFadeSpeed = speed;
}

// The end is tested before this frame's step, so one more step is still taken.
void ArenaRoomFog::Update() {
    if (!isFading) return;
    const float target = isDarkening ? _darkenedValue : 0.0f;
    if ((isDarkening && _currentAlpha >= target - 0.01f) || (!isDarkening && _currentAlpha <= 0.01f)) isFading = false;
    const float step = _currentFadeSpeed * Engine::Time::DeltaTime();
    _currentAlpha = _currentAlpha < target ? std::min(target, _currentAlpha + step) : std::max(target, _currentAlpha - step);
    Apply();
}

// The tint carries the fog for a fog shader; the base colour the same black at that opacity, so
// that a plain surface (the engine's scene drawer) shows the fog too and nothing once it clears.
void ArenaRoomFog::Apply() {
    if (Engine::Material* material = _renderer ? _renderer->GetMaterial() : nullptr) {
        material->SetColor(COLOR_PARAMETER, {0.0f, 0.0f, 0.0f, _currentAlpha});
        material->SetColor("_Color", {0.0f, 0.0f, 0.0f, _currentAlpha});
    }
}

}  // namespace Ruvo::Match
