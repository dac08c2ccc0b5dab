#pragma once
// A colour gradient: colour keys and alpha keys over 0..1, blended linearly (or held, in
// fixed mode). Outside its keys it holds the first or last key.
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

struct GradientColorKey {
    glm::vec3 color{1.0f};
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    // Without keys: opaque white.
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);
    // Two-colour gradient from `from` at 0 to `to` at 1, alpha included.
    static Gradient Between(const glm::vec4& from, const glm::vec4& to);

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    GradientMode Mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }

    // RGBA at `time` (clamped to 0..1).
    glm::vec4 Evaluate(float time) const;

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    GradientMode _mode = GradientMode::Blend;
};

}  // namespace Engine
