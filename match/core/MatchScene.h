#pragma once
// The match scene ("Match") and the templates of the match type processors. The scene holds
// the match manager with its player entities manager and teams manager; the network host loads
// it when a match starts.
#include <functional>

namespace Engine {
class GameObject;
}

namespace Ruvo::Match {

class MatchScene {
public:
    static constexpr const char* SceneName = "Match";
    // Registers the scene and the processor templates where no one has (idempotent).
    static void Register();
    // Adds the match-scope components of the subsystems above this one (combat events, player
    // events, invincibility) to the scene's root when the scene is made; empty: none.
    static inline std::function<void(Engine::GameObject& root)> AddSceneComponents;
};

}  // namespace Ruvo::Match
