#pragma once
// Brings an arena's templates into memory for a match type (IArenaResourceScenes): loads the
// arena's resource scene additively, files the layout (and, on a client, the visual) template
// its assets name on the game data's match type, unloads the scene and resolves. The reveal
// scene files the reveal template the same way.
#include "contracts/scenes/IArenaResourceScenes.h"

namespace Ruvo::Match {

class ArenaResourceScenes final : public IArenaResourceScenes {
public:
    static ArenaResourceScenes& Shared();

    Engine::Promise<void> LoadArenaResourceScene(const std::string& matchType, int arenaId, bool isTournament,
                                                 const std::string& sceneName) override;
    Engine::Promise<void> LoadArenaRevealResourceScene(const std::string& matchType,
                                                       const std::string& sceneName) override;
};

}  // namespace Ruvo::Match
