#pragma once
// Fades a model in and out, tints it briefly when it is hit (the hit flash) and controls its
// outline, by writing shader values on per-object copies of its flash-shader materials.
// Characters and arena assets initialise it with their renderers, then call SetVisibility and
// DoFlashEffect. Its two tweens are made on first use and re-played.
#include <optional>
#include <string>
#include <vector>

#include "contracts/matchclient/IMaterialAnimationController.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererUtils.h"
#include "engine/tween/Gradient.h"
#include "engine/tween/Tween.h"

namespace Ruvo::Data {
class InGameEffectData;
}

namespace Ruvo::Effects {

class MaterialAnimationController : public Engine::Component, public Match::IMaterialAnimationController {
public:
    static constexpr const char* TINT_COLOR_PROPERTY_NAME = "_TintColor";
    static constexpr const char* OPACITY_PROPERTY_NAME = "_Opacity";
    static constexpr const char* OUTLINE_COLOR_PROPERTY_NAME = "_Color";
    static constexpr glm::vec4 TRANSPERENT_COLOR_NAME{0.0f, 0.0f, 0.0f, 0.0f};

    // Template values. The drawing blends a tint by its alpha, so the flash fades to a clear red.
    Engine::Gradient _flashGradient = Engine::Gradient::Between({1, 0, 0, 1}, {1, 0, 0, 0});
    float _hitflashDuration = 0.25f;

    // Shader names from the game's effect settings (GameData's); nothing is collected without them.
    void Initialize(const std::vector<Engine::Renderer*>& renderers, float transparencyDuration,
                    const Engine::Gradient* flashGradientOverride = nullptr, float flashDurationOverride = 0.0f);
    void Initialize(const Data::InGameEffectData& settings, const std::vector<Engine::Renderer*>& renderers,
                    float transparencyDuration, const Engine::Gradient* flashGradientOverride = nullptr,
                    float flashDurationOverride = 0.0f);

    // IMaterialAnimationController: the colour texts as GradientFromColors reads them.
    void Initialize(const std::vector<Engine::Renderer*>& renderers, float transparencyDuration,
                    const std::vector<std::string>& flashGradientColors, float flashDuration) override;

    void SetMaterialsAlpha(float surfaceAlpha, float outlineAlpha);
    // At its end the flash takes its tint off the materials (the drawing would keep it).
    void DoFlashEffect() override;
    void SetVisibility(bool isVisible, bool useAnimation) override;

    float SurfaceAlpha() const { return _surfaceAlpha; }
    glm::vec4 TintColor() const { return _tintColor; }
    bool IsFlashing() const { return _isUpdatingTint; }
    float HitFlashDuration() const { return _hitflashDuration; }
    const Engine::RendererUtils::MaterialsByShader& Materials() const { return _materialsByShaderInstanceId; }

    // The game's hit-flash gradient: its colour texts as evenly spaced keys (none: the template's).
    static std::optional<Engine::Gradient> GradientFromColors(const std::vector<std::string>& htmlColors);

    void OnDestroy() override;

private:
    void WriteGroup(const std::string& shader, const char* property, const glm::vec4& color);

    float _surfaceAlpha = 1.0f;
    glm::vec4 _tintColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 _initialOutlineColor{0.0f};
    float _transparencyDuration = 0.0f;
    bool _isUpdatingTint = false;
    Engine::Tween _fadeTween, _tintTween;
    std::string _albedoShader, _outlineShader;
    Engine::RendererUtils::MaterialsByShader _materialsByShaderInstanceId;
};

}  // namespace Ruvo::Effects
