#pragma once
// Component types that content may name. Game code registers a builder per type name; a
// template described as data lists components by these names, each with its own settings:
//
//   ComponentTypes::Register("Spinner", [](GameObject& o, const nlohmann::json& settings) {
//       o.AddComponent<Spinner>()->speed = settings.value("speed", 90.0f);
//   });
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Engine {
class GameObject;
}

namespace Engine::Content {

using ComponentBuilder = std::function<void(GameObject&, const nlohmann::json& settings)>;

class ComponentTypes {
public:
    // Replaces an earlier builder of the same name.
    static void Register(const std::string& typeName, ComponentBuilder builder);
    static bool Has(const std::string& typeName);
    // Throws std::runtime_error for an unknown type.
    static void Build(const std::string& typeName, GameObject& object, const nlohmann::json& settings);
    static void Clear();
};

}  // namespace Engine::Content
