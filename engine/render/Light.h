#pragma once
// A light as a component: kind, colour, intensity, range and spot angle (state only).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace Engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    Light();
    ~Light() override;
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;
    // Every light that exists, in creation order (destroyed ones leave at release).
    static const std::vector<Light*>& All();

    LightType Type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    glm::vec4 Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity < 0.0f ? 0.0f : intensity; }
    float Range() const { return _range; }
    void SetRange(float range) { _range = range < 0.0f ? 0.0f : range; }
    float SpotAngle() const { return _spotAngle; }
    void SetSpotAngle(float degrees) { _spotAngle = degrees; }
    // Enabled and on an active object.
    bool IsLit() const { return IsActiveAndEnabled() && _intensity > 0.0f; }

private:
    LightType _type = LightType::Directional;
    glm::vec4 _color{1.0f};
    float _intensity = 1.0f;
    float _range = 10.0f;
    float _spotAngle = 30.0f;
};

}  // namespace Engine
