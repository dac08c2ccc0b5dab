/*
 * Passes initialisation, fades and hit flashes on to two optional parts of a model, skipping
 * whichever is not there.
 */
#include "match/arena/EnvironmentAssetHandler.h"

#include "engine/render/RendererUtils.h"
#include "match/core/data/GameData.h"

// The handle holds a plain component, so the interface is reached by a cast. A component that does
// not implement it gives null, and callers then skip the material part.
Ruvo::Match::IMaterialAnimationController* EnvironmentAssetHandler::MaterialAnimation() const {
    return dynamic_cast<Ruvo::Match::IMaterialAnimationController*>(_materialAnimationController.Get());
}

void EnvironmentAssetHandler::Initialize(float tweenDuration) {
    if (auto* materials = MaterialAnimation()) {
        // Used when there is no GameData, so the flash gets default values. It is static so that
        // the reference bound to it below stays valid.
        static const Ruvo::Data::InGameEffectData none;
        Ruvo::Data::GameData* data = Ruvo::Data::GameData::Instance();
        const Ruvo::Data::InGameEffectData& effects = data ? data->InGameMaterialAnimationData() : none;
        materials->Initialize(Engine::RendererUtils::GetActiveModelRenderers(GetGameObject()), tweenDuration,
                              effects.HitFlashGradient(), effects.HitFlashDuration());
    }
    if (auto* particles = _particleSystemHandler.Get()) particles->Initialize(tweenDuration);
}

void EnvironmentAssetHandler::SetVisibility(bool isVisible, bool useAnimation) {
    if (auto* materials = MaterialAnimation()) materials->SetVisibility(isVisible, useAnimation);
    if (auto* particles = _particleSystemHandler.Get()) particles->SetVisibility(isVisible, useAnimation);
}

void EnvironmentAssetHandler::HitEffect() {
    if (auto* materials = MaterialAnimation()) materials->DoFlashEffect();
}
