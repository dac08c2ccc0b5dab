#pragma once
// Builds scene objects from their description as data:
//
//   { "name": "Crate", "active": true, "tag": "Pickup",
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Spinner", "speed": 45 } ],
//     "children": [ { "name": "Lid" } ] }
//
// Every member is optional ("name" defaults to "GameObject"; "rotation" is in degrees).
// The whole tree is built inactive and activated at the end, so every component wakes with
// its siblings and children already in place. A description that is malformed, too deep or
// too large, or names an unknown component type, throws std::runtime_error and leaves no
// object behind.
#include <nlohmann/json_fwd.hpp>

namespace Engine {
class GameObject;
}

namespace Engine::Content {

class ObjectBuilder {
public:
    static constexpr int MaxDepth = 32;
    static constexpr int MaxObjects = 4096;

    static GameObject* Build(const nlohmann::json& description, GameObject* parent = nullptr);
    // Fills an object that exists already (a registered template's root) from the description:
    // its tag, transform, components and children ("name" and "active" stay the root's). Throws
    // as Build does; what was added before the fault stays on the root.
    static void BuildInto(GameObject& root, const nlohmann::json& description);
};

}  // namespace Engine::Content
