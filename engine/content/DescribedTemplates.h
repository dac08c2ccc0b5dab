#pragma once
// Templates of the scene manager described as data: content names a template and gives its
// object description (ObjectBuilder.h); code that instantiates templates by name then builds it.
//
//   RegisterDescribedTemplate("Models/blaze", {{"components", {{{"type", "MeshRenderer"}}}}});
//   SceneManager::Instantiate("Models/blaze", parent);
#include <string>

#include <nlohmann/json.hpp>

namespace Engine::Content {

// Registers (or replaces) the template. Throws std::runtime_error for a description that is not
// a JSON object or an empty name.
void RegisterDescribedTemplate(const std::string& name, nlohmann::json description);

}  // namespace Engine::Content
