/*
 * Runs two kinds of flash: alpha fades of a canvas group, held in two sequences, and a
 * black-to-white tween of an image. Each start first kills the earlier run of its own kind. The
 * fades find their group through a handle, and the image tween is found again by its target.
 */
#include "foundation/game/ui/FlashEffectForUI.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Color.h"

namespace Ruvo::Utils {

void FlashEffectForUI::Start() {
    if (auto* group = canvasToFlash.Get()) group->SetAlpha(0.0f);
}

// Builds one fade from the group's present alpha to the given one; the caller appends it to a
// sequence.
Engine::Tween FlashEffectForUI::FadeTo(float alpha, float seconds) {
    Engine::Handle<Engine::UI::CanvasGroup> group = canvasToFlash;
    return Engine::Tween::To<float>([group] { return group ? group->Alpha() : 0.0f; },
                                    [group](const float& a) {
                                        if (group) group->SetAlpha(a);
                                    },
                                    alpha, seconds)
        .SetEase(Engine::Ease::Linear)
        .SetTarget(canvasToFlash.Get());
}

void FlashEffectForUI::ActivateOutFlash(std::optional<float> initialAlphaOverride, std::optional<float> fadeDuration) {
    _outFlashSequence.Kill();
    // A missing group ends the call only after the old sequence was killed.
    auto* group = canvasToFlash.Get();
    if (!group) return;
    // Set before the fade is built, so the flash appears at full strength without a fade-in.
    group->SetAlpha(initialAlphaOverride.value_or(initialAlpha));
    _outFlashSequence = Engine::Sequence::Create();
    _outFlashSequence.Append(FadeTo(0.0f, fadeDuration.value_or(firstTweenDuration)));
}

void FlashEffectForUI::ActivateInAndOutFlash(std::optional<FlashEffectData> data) {
    _inAndOutFlash.Kill();
    if (!canvasToFlash) return;
    // Data that is passed in replaces all four fields together. With the defaults the flash takes
    // 1 s up to 0.3, holds 2 s and takes 1 s down: 4 s in all.
    const FlashEffectData d = data.value_or(FlashEffectData{inAlpha, inDuration, waitBetweenfade, outDuration});
    _inAndOutFlash = Engine::Sequence::Create();
    _inAndOutFlash.Append(FadeTo(d.InAlpha, d.InDuration));
    _inAndOutFlash.AppendInterval(d.WaitBetweenTweens);
    _inAndOutFlash.Append(FadeTo(0.0f, d.OutDuration));
}

void FlashEffectForUI::ActivateCurvedFlash() {
    auto* image = flashImage.Get();
    if (!image) return;
    // Without this, a running flash could go on writing its colour and hide the image in the
    // middle of the new one.
    Engine::Tween::KillTweensOf(image);
    image->GetGameObject().SetActive(true);
    image->SetColor(Engine::Colors::Black);
    Engine::Handle<Engine::UI::Image> handle = image;
    Engine::Tween::Value<float>(0.0f, 1.0f, flashDuration,
                                [handle](const float& t) {
                                    if (handle) handle->SetColor(glm::mix(Engine::Colors::Black, Engine::Colors::White, t));
                                })
        .SetEase(flashAnimationCurve)
        .SetTarget(image)
        .OnComplete([handle] {
            if (handle) handle->GetGameObject().SetActive(false);
        });
}

void FlashEffectForUI::OnDisable() {
    // Completed, not killed, so the image tween is brought to its end instead of being left
    // halfway.
    if (auto* image = flashImage.Get()) Engine::Tween::CompleteTweensOf(image);
}

void FlashEffectForUI::OnDestroy() {
    _outFlashSequence.Kill();
    _inAndOutFlash.Kill();
    if (auto* image = flashImage.Get()) Engine::Tween::KillTweensOf(image);
}

}  // namespace Ruvo::Utils
