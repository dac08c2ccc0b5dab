/*
 * Drives shader opacity, tint and outline colour on a model's copied materials, grouped by shader
 * name and held in one map that the Initialize overloads fill. The fade tween and the flash tween
 * both write through SetMaterialsAlpha, so they can overlap: the fade moves the stored surface
 * alpha, and the flash scales its tint by that alpha. Initialize has to run before a fade or a
 * flash, because both tweens take their durations when they are first made and both work on the
 * collected materials.
 */
#include "match/client/effects/MaterialAnimationController.h"

#include "engine/core/Log.h"
#include "engine/ui/Color.h"
#include "match/core/data/ContentAssets.h"
#include "match/core/data/GameData.h"

namespace Ruvo::Effects {

// Without GameData the call goes on with an empty settings record, so the alpha, fade duration and
// flash overrides are still applied. The record is static, so it is built once.
void MaterialAnimationController::Initialize(const std::vector<Engine::Renderer*>& renderers, float transparencyDuration,
                                             const Engine::Gradient* flashGradientOverride, float flashDurationOverride) {
    static const Data::InGameEffectData none;
    Data::GameData* data = Data::GameData::Instance();
    Initialize(data ? data->InGameMaterialAnimationData() : none, renderers, transparencyDuration, flashGradientOverride,
               flashDurationOverride);
}

void MaterialAnimationController::Initialize(const Data::InGameEffectData& settings,
                                             const std::vector<Engine::Renderer*>& renderers, float transparencyDuration,
                                             const Engine::Gradient* flashGradientOverride, float flashDurationOverride) {
    _surfaceAlpha = 1.0f;
    _albedoShader = settings.AlbedoShaderName();
    _outlineShader = settings.OutlineShaderName();
    // GetShaderNames caches on the record; a copy keeps the caller's record untouched.
    Data::InGameEffectData names = settings;
    _materialsByShaderInstanceId = Engine::RendererUtils::CopyMaterialsByShader(renderers, names.GetShaderNames());
    // Zero or a negative override keeps the current flash duration, and a null gradient below
    // likewise keeps the current gradient.
    if (flashDurationOverride > 0.0f) _hitflashDuration = flashDurationOverride;
    _isUpdatingTint = false;
    _transparencyDuration = transparencyDuration;
    auto outline = _materialsByShaderInstanceId.find(_outlineShader);
    // The first material of the outline group supplies the full-strength colour for the whole
    // group. It has to be read before any fade writes to that property, or a faded colour would
    // become the reference.
    if (outline != _materialsByShaderInstanceId.end() && !outline->second.empty())
        _initialOutlineColor = outline->second.begin()->second->GetColor(OUTLINE_COLOR_PROPERTY_NAME);
    if (flashGradientOverride) _flashGradient = *flashGradientOverride;
}

void MaterialAnimationController::Initialize(const std::vector<Engine::Renderer*>& renderers, float transparencyDuration,
                                             const std::vector<std::string>& flashGradientColors, float flashDuration) {
    const std::optional<Engine::Gradient> gradient = GradientFromColors(flashGradientColors);
    // The gradient is a local, but passing its address is fine because the called overload copies
    // it into _flashGradient before returning. With no readable colour the pointer is null and the
    // current gradient stays.
    Initialize(renderers, transparencyDuration, gradient ? &*gradient : nullptr, flashDuration);
}

// A shader with no collected materials is simply skipped, so a model without an outline needs no
// special case in the callers.
void MaterialAnimationController::WriteGroup(const std::string& shader, const char* property, const glm::vec4& color) {
    auto group = _materialsByShaderInstanceId.find(shader);
    if (group == _materialsByShaderInstanceId.end()) return;
    for (auto& [id, material] : group->second) material->SetColor(property, color);
}

void MaterialAnimationController::SetMaterialsAlpha(float surfaceAlpha, float outlineAlpha) {
    if (_materialsByShaderInstanceId.empty()) {
        Engine::Log::Error("_materialsByShaderInstanceId is empty");
        return;
    }
    auto albedo = _materialsByShaderInstanceId.find(_albedoShader);
    if (albedo != _materialsByShaderInstanceId.end()) {
        for (auto& [id, material] : albedo->second) {
            material->SetFloat(OPACITY_PROPERTY_NAME, surfaceAlpha);
            // The tint is scaled in all four channels so that it fades with the model: a tint of
            // (1, 0, 0, 0.5) at surface alpha 0.5 is written as (0.5, 0, 0, 0.25).
            if (_isUpdatingTint) material->SetColor(TINT_COLOR_PROPERTY_NAME, _tintColor * surfaceAlpha);
        }
    }
    // Mixing from clear black scales the initial outline colour: an outline alpha of 0.25 writes a
    // quarter of each channel, and 1 restores the colour in full.
    WriteGroup(_outlineShader, OUTLINE_COLOR_PROPERTY_NAME,
               glm::mix(TRANSPERENT_COLOR_NAME, _initialOutlineColor, outlineAlpha));
    // Kept so that the flash can rewrite the materials at the fade's present alpha instead of
    // jumping back to opaque.
    _surfaceAlpha = surfaceAlpha;
}

void MaterialAnimationController::DoFlashEffect() {
    if (_materialsByShaderInstanceId.empty()) {
        Engine::Log::Error("_materialsByShaderInstanceId is empty. Must initialize MaterialAnimationController first");
        return;
    }
    // Set before the tween plays, since SetMaterialsAlpha writes the tint only while this flag is
    // true.
    _isUpdatingTint = true;
    if (!_tintTween.IsActive()) {
        _tintTween = Engine::Tween::Value<float>(0.0f, 1.0f, _hitflashDuration, [this](const float& t) {
                         _tintColor = _flashGradient.Evaluate(t);
                         SetMaterialsAlpha(_surfaceAlpha, _surfaceAlpha);
                     })
                         .SetAutoKill(false)
                         .SetTarget(this)
                         .OnComplete([this] {
                             _isUpdatingTint = false;
                             _tintColor = {0.0f, 0.0f, 0.0f, 1.0f};
                             // The tint has to be cleared directly here: with the flag now false,
                             // SetMaterialsAlpha no longer touches it.
                             WriteGroup(_albedoShader, TINT_COLOR_PROPERTY_NAME, TRANSPERENT_COLOR_NAME);
                         });
        _tintTween.Pause();
    } else {
        // A hit during or after an earlier flash starts again from the first gradient colour,
        // reusing the same tween.
        _tintTween.Rewind();
    }
    _tintTween.PlayForward();
}

void MaterialAnimationController::SetVisibility(bool isVisible, bool useAnimation) {
    if (_materialsByShaderInstanceId.empty())
        Engine::Log::Error("_materialsByShaderInstanceId is empty. Must initialize MaterialAnimationController first");
    // The single fade tween runs alpha from 1 to 0, so forward hides and backwards shows. Without
    // animation, Rewind puts it at the visible start and Complete at the hidden end.
    if (!_fadeTween.IsActive()) {
        _surfaceAlpha = 1.0f;
        _fadeTween = Engine::Tween::Value<float>(1.0f, 0.0f, _transparencyDuration,
                                                 [this](const float& alpha) { SetMaterialsAlpha(alpha, alpha); })
                         .SetAutoKill(false)
                         .SetTarget(this);
        _fadeTween.Pause();
    }
    if (isVisible && useAnimation) _fadeTween.PlayBackwards();
    else if (isVisible) _fadeTween.Rewind();
    else if (useAnimation) _fadeTween.PlayForward();
    else _fadeTween.Complete();
}

std::optional<Engine::Gradient> MaterialAnimationController::GradientFromColors(const std::vector<std::string>& htmlColors) {
    std::vector<Engine::GradientColorKey> colors;
    std::vector<Engine::GradientAlphaKey> alphas;
    const size_t n = htmlColors.size();
    for (size_t i = 0; i < n; ++i) {
        auto color = Engine::ParseHtmlColor(htmlColors[i]);
        if (!color) continue;
        // Positions come from the index in the full list, so an unreadable text leaves a gap and
        // does not shift the others. Three texts land at 0, 0.5 and 1; if the middle one fails,
        // keys at 0 and 1 remain. A single text gets 0, which avoids dividing by zero.
        const float t = n < 2 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        colors.push_back({glm::vec3(*color), t});
        alphas.push_back({color->a, t});
    }
    if (colors.empty()) return std::nullopt;
    return Engine::Gradient(std::move(colors), std::move(alphas));
}

// The tween callbacks capture this object, so both tweens must end with it.
void MaterialAnimationController::OnDestroy() {
    _fadeTween.Kill();
    _tintTween.Kill();
}

}  // namespace Ruvo::Effects
