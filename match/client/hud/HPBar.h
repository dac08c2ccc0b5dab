#pragma once
// The hit point bar of a heads-up display: the fill, the number, and on a loss the hit effect
// (the bar swells and flashes white, then settles). A heal or a new maximum alone moves the fill
// without it.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Ruvo::Match {

class HPBar : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> _container;
    Engine::Handle<Engine::UI::Slider> _hpBarFill;
    Engine::Handle<Engine::UI::Image> _hpBarWhiteoutFill;
    Engine::Handle<Engine::UI::Text> _hpText;
    Engine::Handle<Engine::UI::Text> _hpWhiteOutText;
    Engine::Color _onHitWhiteOutFillColorOn = Engine::Colors::White;
    Engine::Color _onHitWhiteOutTextColorOn = Engine::Colors::White;
    Engine::Color _onHitWhiteOutFillColorOff{0.0f, 0.0f, 0.0f, 1.0f};
    Engine::Color _onHitWhiteOutTextColorOff{1.0f, 1.0f, 1.0f, 0.0f};
    glm::vec3 _onHitScale{1.15f, 1.15f, 1.0f};
    float _onHitWhiteOutDurationOn = 0.25f;
    float _onHitWhiteOutDurationOff = 0.65f;

    // A maximum of 0 or less fills nothing and never flashes.
    void UpdateBar(int hp, int hpMax);
    void PlayHitEffect();
    void DestroyActiveTweens();

    void LateUpdate() override;
    void OnDestroy() override { DestroyActiveTweens(); }

    int HitEffectsPlayed() const { return _hitEffectsPlayed; }

private:
    std::vector<Engine::Tween> _activeColorTweens;
    std::vector<Engine::Tween> _activeVector3Tweens;
    int _hitEffectsPlayed = 0;
};

}  // namespace Ruvo::Match
