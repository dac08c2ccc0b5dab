/*
 * Runs an endless fade loop per image and shows or hides them together through the canvas group's
 * alpha. Start hides the group and fills _tweensData, which StartEffectSequence walks, so Start
 * has to run first or there is nothing to loop over. A loop rebuilds itself on completion as long
 * as _sequenceIsRuning holds; StopEffectSequence and OnDestroy clear that flag and kill the
 * sequences.
 */
#include "shell/ui/effects/CanvasParticlesController.h"

#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "foundation/pemrik/GlobalRandom.h"

namespace Ruvo::UI {

using Pemrik::Utils::GlobalRandom;

void CanvasParticlesController::Start() {
    FadeCanvasTo(0.0f);
    _tweensData.clear();
    for (auto& image : images) {
        _tweensData.push_back({image, {}});
        if (auto* i = image.Get()) RandomizeTransform(*i);
    }
}

void CanvasParticlesController::RandomizeTransform(Engine::UI::Image& image) const {
    const float x = GlobalRandom::Range((1.0f - _scaleRandomnes.x) * _startScale.x,
                                        (1.0f + _scaleRandomnes.x) * _startScale.x);
    const float y = GlobalRandom::Range((1.0f - _scaleRandomnes.x) * _startScale.x,
                                        (1.0f + _scaleRandomnes.x) * _startScale.x);
    if (auto* rect = Engine::UI::RectTransform::Of(image.GetGameObject())) rect->SetSizeDelta(glm::vec2(x, y));
    const float angle = GlobalRandom::Range(0.0f, 360.0f);
    image.GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, angle));
}

void CanvasParticlesController::FadeCanvasTo(float alpha) {
    Engine::Handle<Engine::UI::CanvasGroup> group = _canvasGroup;
    if (!group) return;
    // A fade still running toward the other alpha would fight with the new one. It is found
    // through the group, which FadeCanvasTo sets as the target.
    Engine::Tween::KillTweensOf(group.Get());
    Engine::Tween::To<float>([group] { return group ? group->Alpha() : 0.0f; },
                             [group](const float& a) {
                                 if (group) group->SetAlpha(a);
                             },
                             alpha, _canvasFadeSpeed)
        .SetTarget(group.Get());
}

void CanvasParticlesController::StartEffectSequence() {
    FadeCanvasTo(1.0f);
    _sequenceIsRuning = true;
    const size_t n = _tweensData.size();
    // Spreads the starts over one lifetime: with 0.5 s and five images the delays are 0, 0.1, 0.2,
    // 0.3 and 0.4 s. With no images the body, and its division, is not reached.
    for (size_t i = 0; i < n; ++i) StartParticleLoop(i, _particleLifeTime / static_cast<float>(n) * i);
}

void CanvasParticlesController::StartParticleLoop(size_t index, float delay) {
    auto& data = _tweensData[index];
    data.Sequence.Kill();
    Engine::Handle<Engine::UI::Image> image = data.Image;
    if (!image) return;
    RandomizeTransform(*image);
    auto fade = [image](float alpha, float seconds) {
        return Engine::Tween::To<float>([image] { return image ? image->Alpha() : 0.0f; },
                                        [image](const float& a) {
                                            if (image) image->SetAlpha(a);
                                        },
                                        alpha, seconds);
    };
    Engine::Handle<CanvasParticlesController> self = this;
    data.Sequence = Engine::Sequence::Create();
    // The fractions cut up the lifetime: with the defaults of 0.5 s, 0.2 and 0.8, the image fades
    // in for 0.1 s, holds for 0.3 s and fades out for 0.1 s. _startFadeOut must not be below
    // _startFadeIn, or the hold becomes negative.
    data.Sequence.AppendInterval(delay)
        .Append(fade(1.0f, _particleLifeTime * _startFadeIn))
        .AppendInterval(_particleLifeTime * (_startFadeOut - _startFadeIn))
        .Append(fade(0.0f, _particleLifeTime * (1.0f - _startFadeOut)))
        .OnComplete([self, index] {
            // Each cycle draws a new random transform: the loop is built again, without delay.
            if (self && self->_sequenceIsRuning) self->StartParticleLoop(index, 0.0f);
        });
    data.Sequence.SetTarget(this);
}

void CanvasParticlesController::StopEffectSequence() {
    if (!_sequenceIsRuning) return;
    // Killing the loops leaves the images at their current alpha; the group's fade is what hides
    // them.
    FadeCanvasTo(0.0f);
    _sequenceIsRuning = false;
    for (auto& data : _tweensData) data.Sequence.Kill();
}

void CanvasParticlesController::OnDestroy() {
    _sequenceIsRuning = false;
    for (auto& data : _tweensData) data.Sequence.Kill();
    if (auto* group = _canvasGroup.Get()) Engine::Tween::KillTweensOf(group);
}

}  // namespace Ruvo::UI
