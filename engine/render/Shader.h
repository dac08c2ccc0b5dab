#pragma once
// Global shader values every shader can read (the storm radius, for one). They are process-
// wide, like the engine's; ClearGlobals empties them (tests call it between cases).
#include <string_view>

#include <glm/glm.hpp>

namespace Engine {

class Shader {
public:
    static void SetGlobalFloat(std::string_view name, float value);
    static float GetGlobalFloat(std::string_view name);
    static void SetGlobalInt(std::string_view name, int value);
    static int GetGlobalInt(std::string_view name);
    static void SetGlobalColor(std::string_view name, const glm::vec4& value);
    static glm::vec4 GetGlobalColor(std::string_view name);
    static void SetGlobalVector(std::string_view name, const glm::vec4& value);
    static glm::vec4 GetGlobalVector(std::string_view name);
    static bool HasGlobal(std::string_view name);
    static void ClearGlobals();
};

// Scene-wide lighting settings.
class RenderSettings {
public:
    // The ambient light colour; dark grey (0.2, 0.2, 0.2, 1) until set.
    static glm::vec4 AmbientLight();
    static void SetAmbientLight(const glm::vec4& color);
    // Back to the defaults.
    static void Reset();
};

}  // namespace Engine
