/*
 * Rewrites the global on each update, so a changed field takes effect then.
 */
#include "foundation/game/scene/GlobalShaderPropertySetter.h"

#include "engine/render/Shader.h"

void GlobalShaderPropertySetter::Update() {
    if (propertyType == PropertyType::Float) Engine::Shader::SetGlobalFloat(propertyName, floatPropertyValue);
}
