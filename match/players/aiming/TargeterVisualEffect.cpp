/*
 * Collects the renderers and images found under the object once in Awake, then tints them together
 * on each UpdateTargeter call.
 */
#include "match/players/aiming/TargeterVisualEffect.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"

namespace Ruvo::Match {

void TargeterVisualEffect::Awake() {
    for (auto* renderer : GetGameObject().GetComponentsInChildren<Engine::Renderer>(true))
        _cachedRenderers.emplace_back(renderer);
    for (auto* image : GetGameObject().GetComponentsInChildren<Engine::UI::Image>(true))
        _cachedImageComponents.emplace_back(image);
    _cachesBuilt = true;
}

void TargeterVisualEffect::UpdateTargeter(bool isReady, bool isSuper) {
    // Not ready wins over super: a super shot that cannot be fired yet gets the not-ready colour.
    if (!isReady)
        ApplyTargeterColor(_notReadyToFireColor);
    else if (isSuper)
        ApplyTargeterColor(_readyForsuperShotColor);
    else
        ApplyTargeterColor(_readyForRegularFireColor);
}

void TargeterVisualEffect::ApplyTargeterColor(const glm::vec4& color) {
    // Before Awake has run the call changes nothing, not even what CurrentColor reports.
    if (!_cachesBuilt) return;
    _currentColor = color;
    // A cached child may have gone since Awake, so each handle is resolved anew and skipped when
    // empty.
    for (auto& handle : _cachedRenderers)
        if (auto* renderer = handle.Get())
            if (auto* material = renderer->GetMaterial()) material->SetColor(SHADER_COLOR_NAME, color);
    for (auto& handle : _cachedImageComponents)
        if (auto* image = handle.Get()) image->SetColor(color);
}

}  // namespace Ruvo::Match
