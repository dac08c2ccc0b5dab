#pragma once
// The destruction effect of a destructible arena object: the effect template of its
// destruction-effect type (IDestructibleEffectTemplates), instantiated at a position with no
// rotation under the arena that holds the object. Effects are not pooled: each template's own
// parts end it, or it goes with the arena. Where no templates are installed (a headless
// process) or the type has none, nothing is shown.
#include <string>

#include <glm/vec3.hpp>

namespace Engine {
class GameObject;
}

namespace Ruvo::Match {

// The template name of a type ("" where none is installed or mapped).
std::string DestructionEffectTemplate(int destructibleEffectType);

// `within` is any object under the arena; without one (or outside any arena) the running match's
// arena is the parent, and with no match running the scene is.
// Returns the effect made, or none.
Engine::GameObject* InstantiateDestructionEffect(int destructibleEffectType, const glm::vec3& position,
                                                 const Engine::GameObject* within);
Engine::GameObject* InstantiateDestructionEffect(const std::string& templateName, const glm::vec3& position,
                                                 const Engine::GameObject* within);

}  // namespace Ruvo::Match
