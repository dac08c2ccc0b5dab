/*
 * Writes the hit points into a slider and two labels and, when the filled share drops, starts
 * tweens that whiten and swell the bar and then settle it. Running tweens are kept in two lists,
 * so that a new hit or the bar's destruction can kill them. Each late update also turns the bar
 * with the camera.
 */
#include "match/client/hud/HPBar.h"

#include "engine/camera/Camera.h"
#include "engine/tween/TransformTweens.h"

namespace Ruvo::Match {

namespace {

template <class G>
Engine::Tween GraphicColorTo(G& graphic, const Engine::Color& color, float duration) {
    // Through the handle, a tween that outlives its graphic does nothing to it.
    Engine::Handle<G> handle(&graphic);
    return Engine::Tween::To<Engine::Color>(
        [handle] {
            auto* g = handle.Get();
            return g ? g->GetColor() : Engine::Colors::Clear;
        },
        [handle](const Engine::Color& c) {
            if (auto* g = handle.Get()) g->SetColor(c);
        },
        color, duration);
}

}  // namespace

void HPBar::UpdateBar(int hp, int hpMax) {
    const float ratio = hpMax > 0 ? static_cast<float>(hp) / static_cast<float>(hpMax) : 0.0f;
    Engine::UI::Slider* fill = _hpBarFill.Get();
    // The slider still holds the old ratio here, so this check must come before the write: 60 of
    // 100 after 80 of 100 compares 0.8 with 0.6 and plays the effect.
    if (fill && hpMax > 0 && fill->Value() > ratio) PlayHitEffect();
    if (fill) fill->SetValueWithoutNotify(ratio);
    const std::string text = std::to_string(hp);
    if (auto* t = _hpText.Get()) t->SetText(text);
    if (auto* t = _hpWhiteOutText.Get()) t->SetText(text);
}

void HPBar::PlayHitEffect() {
    // Otherwise the tweens of an earlier hit would write the same colours and scale as the new
    // ones.
    DestroyActiveTweens();
    ++_hitEffectsPlayed;
    const float on = _onHitWhiteOutDurationOn;
    const float off = _onHitWhiteOutDurationOff;
    if (auto* image = _hpBarWhiteoutFill.Get()) {
        _activeColorTweens.push_back(GraphicColorTo(*image, _onHitWhiteOutFillColorOn, on).SetEase(Engine::Ease::InCirc));
        // The delay makes this tween wait for the first: by default 0.25 s on, then 0.65 s off,
        // 0.9 s in all.
        _activeColorTweens.push_back(
            GraphicColorTo(*image, _onHitWhiteOutFillColorOff, off).SetDelay(on).SetEase(Engine::Ease::OutCirc));
    }
    if (auto* text = _hpWhiteOutText.Get()) {
        _activeColorTweens.push_back(GraphicColorTo(*text, _onHitWhiteOutTextColorOn, on).SetEase(Engine::Ease::InCirc));
        _activeColorTweens.push_back(
            GraphicColorTo(*text, _onHitWhiteOutTextColorOff, off).SetDelay(on).SetEase(Engine::Ease::OutCirc));
    }
    if (auto* container = _container.Get()) {
        Engine::Transform& t = container->GetTransform();
        _activeVector3Tweens.push_back(Engine::TransformTweens::Scale(t, _onHitScale, on).SetEase(Engine::Ease::InCirc));
        _activeVector3Tweens.push_back(
            Engine::TransformTweens::Scale(t, glm::vec3(1.0f), off).SetDelay(on).SetEase(Engine::Ease::OutCirc));
    }
}

void HPBar::DestroyActiveTweens() {
    for (auto& tween : _activeColorTweens) tween.Kill();
    for (auto& tween : _activeVector3Tweens) tween.Kill();
    _activeColorTweens.clear();
    _activeVector3Tweens.clear();
}

void HPBar::LateUpdate() {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return;
    Engine::Transform& self = GetTransform();
    const Engine::Transform& view = camera->GetGameObject().GetTransform();
    // Passing the camera's up direction as well keeps the bar level on screen when the camera
    // rolls.
    self.LookAt(self.Position() + view.Forward(), view.Up());
}

}  // namespace Ruvo::Match
