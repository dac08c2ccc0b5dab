#pragma once
// Every frame, writes one global shader value (only the Float kind does anything).
#include <string>

#include "engine/core/Object.h"

class GlobalShaderPropertySetter : public Engine::Component {
public:
    enum class PropertyType { Boolean = 0, Integer = 1, Float = 2, Color = 3, Vector = 4 };
    PropertyType propertyType = PropertyType::Float;
    std::string propertyName;
    float floatPropertyValue = 0.0f;
    void Update() override;
};
