#pragma once
// On the model of an arena asset a client shows (a crate's model): fades the model in and out
// and flashes it when hit, through the model's material animation and its particle handler,
// either of which the template may leave out.
#include "contracts/matchclient/IMaterialAnimationController.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/game/ui/ParticleSystemHandler.h"

class EnvironmentAssetHandler : public Engine::Component {
public:
    // ---- set in the template ----
    // A component that is the model's IMaterialAnimationController.
    Engine::Handle<Engine::Component> _materialAnimationController;
    Engine::Handle<Ruvo::Utils::ParticleSystemHandler> _particleSystemHandler;

    // The material animation takes the model's renderers under this object, tweenDuration and
    // the game's hit-flash gradient and duration; the particle handler takes tweenDuration.
    void Initialize(float tweenDuration);
    void SetVisibility(bool isVisible, bool useAnimation);
    void HitEffect();

    Ruvo::Match::IMaterialAnimationController* MaterialAnimation() const;
};
