/*
 * Builds a looping, paused sequence per stripe and per pulsing image in Awake, then plays and
 * pauses them with the component. The sequences are kept while it is disabled, so an effect
 * freezes part-way and resumes from there. The sweep and colour callbacks hold handles and copied
 * values, not the TransformData, so the record can be moved into its list after the build.
 */
#include "shell/ui/effects/ShineTween.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Color.h"

namespace Ruvo::UI {

void ShineTween::Awake() {
    for (auto& stripe : _transforms) {
        if (!stripe) continue;
        TransformData data;
        data.RectTransform = stripe;
        BuildStripe(data);
        _transformDatas.push_back(std::move(data));
    }
    for (auto& image : _scaleImages) {
        if (!image) continue;
        TransformData data;
        data.Image = image;
        data.RectTransform = Engine::UI::RectTransform::Of(image->GetGameObject());
        // BuildPulse copies this scale into its reset step, so it has to be read before that call.
        data.OriginaleScale = image->GetTransform().LocalScale();
        BuildPulse(data);
        _scaleTransformDatas.push_back(std::move(data));
    }
}

void ShineTween::BuildStripe(TransformData& data) {
    auto* rect = data.RectTransform.Get();
    rect->SetAnchors(glm::vec2(0.0f, 0.5f), glm::vec2(0.0f, 0.5f));
    data.StartPositionX = rect->AnchoredPosition().x;
    // Mirrors the start offset: a stripe at -100 goes from 100 left of the parent's left edge (p =
    // 0), through the centre (p = 0.5, offset 0), to 100 right of the right edge (p = 1). Moving
    // the anchors along with the offset makes this fit a parent of any width.
    data.EndPositionX = -data.StartPositionX;
    Engine::Handle<Engine::UI::RectTransform> handle = data.RectTransform;
    const float start = data.StartPositionX;
    const float end = data.EndPositionX;
    // Two sweeps run back to back before the pause; with the defaults a cycle takes 0.6 + 0.6 +
    // 0.6 = 1.8 s.
    auto sweep = [&] {
        return Engine::Tween::Value<float>(0.0f, 1.0f, _duration,
                                           [handle, start, end](const float& p) {
                                               if (!handle) return;
                                               handle->SetAnchors(glm::vec2(p, 0.5f), glm::vec2(p, 0.5f));
                                               handle->SetAnchoredPosition(
                                                   glm::vec2(start + (end - start) * p, handle->AnchoredPosition().y));
                                           })
            .SetEase(Engine::Ease::Linear)
            .SetLoops(2);
    };
    data.Sequence = Engine::Sequence::Create();
    data.Sequence.Append(sweep()).AppendInterval(_delayBetweenFlashes);
    // Left paused for OnEnable to play; -1 loops without end, so OnDestroy has to kill it.
    data.Sequence.SetLoops(-1).SetAutoKill(false).SetTarget(this).Pause();
}

void ShineTween::BuildPulse(TransformData& data) {
    Engine::Handle<Engine::UI::Image> image = data.Image;
    auto& transform = image->GetTransform();
    const glm::vec3 original = data.OriginaleScale;
    auto darken = [image](float seconds) {
        return Engine::Tween::To<Engine::Color>([image] { return image ? image->GetColor() : Engine::Colors::White; },
                                                [image](const Engine::Color& c) {
                                                    if (image) image->SetColor(c);
                                                },
                                                Engine::Colors::Black, seconds);
    };
    // Scale and colour go back in one step after a pulse, so the next one starts from the original
    // scale and white, not from the scaled, black end state.
    auto reset = [image, original] {
        if (!image) return;
        image->GetTransform().SetLocalScale(original);
        image->SetColor(Engine::Colors::White);
    };
    data.Sequence = Engine::Sequence::Create();
    data.Sequence.Append(Engine::TransformTweens::Scale(transform, _scaleMultiplier, _scaleDuration))
        .Join(darken(_scaleDuration))
        .AppendCallback(reset)
        .Append(Engine::TransformTweens::Scale(transform, _scaleMultiplier, _duration))
        .Join(darken(_scaleDuration))
        .AppendCallback(reset)
        .AppendInterval(_delayBetweenScaleCycles);
    data.Sequence.SetLoops(-1).SetAutoKill(false).SetTarget(this).Pause();
}

void ShineTween::OnEnable() {
    for (auto& d : _transformDatas) d.Sequence.Play();
    for (auto& d : _scaleTransformDatas) d.Sequence.Play();
}

void ShineTween::OnDisable() {
    for (auto& d : _transformDatas) d.Sequence.Pause();
    for (auto& d : _scaleTransformDatas) d.Sequence.Pause();
}

void ShineTween::OnDestroy() {
    for (auto& d : _transformDatas) d.Sequence.Kill();
    for (auto& d : _scaleTransformDatas) d.Sequence.Kill();
}

}  // namespace Ruvo::UI
