#pragma once
// Keeps one persistent directional "root" light for all scenes. Every operation does nothing
// while no root light is kept.
namespace Engine {
class GameObject;
class Light;
class Transform;
}  // namespace Engine

class RuvoLightsManager {
public:
    // Takes the first light in `go` or its children as the root light and keeps it across
    // scene loads; while one is kept, the light found is destroyed instead.
    static void SetRootLight(Engine::GameObject* go);
    static void DestroyRootLight();
    static void DisableRootLight();
    static void EnableRootLight();
    // Null: to the scene root.
    static void SetRootLightParent(Engine::Transform* parent);
    static Engine::Light* RootLight();
};
