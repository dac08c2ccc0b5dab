#pragma once
// Loading the lobby, tournament-info and tournaments-lobby scene bundles behind the main loading
// screen (its progress follows the load; a failed load leaves it shown); and destroying every
// child of a transform.
#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Ruvo::OutOfMatch::Utils {

class MenuNavigationUtils {
public:
    // Resolves once the loading screen is hidden again.
    static Engine::Promise<void> LoadMainMenu();
    static void LoadTournamentInfo();
    static void LoadTournamentsLobby();
    static void OnSceneLoadProgressChanged(float progress);
};

}  // namespace Ruvo::OutOfMatch::Utils

class TransformExtensions {
public:
    // Destroys the object of every direct child (completed at the end of the frame); returns
    // the same transform.
    static Engine::Transform& DestroyChildren(Engine::Transform& transform);
};
