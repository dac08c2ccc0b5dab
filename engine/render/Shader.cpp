/*
 * Holds two pieces of process-wide state: a property set that the Shader functions read and write
 * by name, and the ambient light colour behind RenderSettings. Both live in function-local
 * statics, built on first use, so code running during static initialisation can reach them
 * whatever the order of the source files.
 */
#include "engine/render/Shader.h"

#include "engine/core/Runtime.h"
#include "engine/render/ShaderProperties.h"

namespace Engine {
namespace {

ShaderProperties& Globals() {
    static ShaderProperties globals;
    return globals;
}

constexpr glm::vec4 kDefaultAmbient(0.2f, 0.2f, 0.2f, 1.0f);

glm::vec4& Ambient() {
    static glm::vec4 ambient = kDefaultAmbient;
    return ambient;
}

// Process-wide state that starts again with every runtime.
[[maybe_unused]] const bool g_resetRegisteredShader = [] {
    // The bool exists only so that this registration runs during static initialisation. The
    // handler resets both pieces of state together.
    Engine::Runtime::AddResetHandler("Shader globals", [] { Shader::ClearGlobals(); RenderSettings::Reset(); });
    return true;
}();

}  // namespace

void Shader::SetGlobalFloat(std::string_view name, float value) { Globals().SetFloat(name, value); }
float Shader::GetGlobalFloat(std::string_view name) { return Globals().GetFloat(name); }
void Shader::SetGlobalInt(std::string_view name, int value) { Globals().SetInt(name, value); }
int Shader::GetGlobalInt(std::string_view name) { return Globals().GetInt(name); }
void Shader::SetGlobalColor(std::string_view name, const glm::vec4& value) { Globals().SetColor(name, value); }
glm::vec4 Shader::GetGlobalColor(std::string_view name) { return Globals().GetColor(name); }
void Shader::SetGlobalVector(std::string_view name, const glm::vec4& value) { Globals().SetVector(name, value); }
glm::vec4 Shader::GetGlobalVector(std::string_view name) { return Globals().GetVector(name); }
bool Shader::HasGlobal(std::string_view name) { return Globals().HasProperty(name); }
// Empties the named values only; the ambient light keeps its colour until RenderSettings::Reset.
void Shader::ClearGlobals() { Globals().Clear(); }

glm::vec4 RenderSettings::AmbientLight() { return Ambient(); }
void RenderSettings::SetAmbientLight(const glm::vec4& color) { Ambient() = color; }
void RenderSettings::Reset() { Ambient() = kDefaultAmbient; }

}  // namespace Engine
