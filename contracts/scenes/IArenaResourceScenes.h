#pragma once
// What a match type needs of the scenes manager to bring an arena's templates into memory: it
// loads the arena (or reveal) resource scene, files its templates on the match type
// (GameData's MatchTypeData::SetMatchTypeArenaTemplate / SetMatchTypeArenaTournamentTemplates
// or SetArenaRevealTemplate), unloads the scene and resolves.
#include <string>

#include "engine/core/Promise.h"

class IArenaResourceScenes {
public:
    virtual ~IArenaResourceScenes() = default;
    virtual Engine::Promise<void> LoadArenaResourceScene(const std::string& matchType, int arenaId, bool isTournament,
                                                         const std::string& sceneName) = 0;
    virtual Engine::Promise<void> LoadArenaRevealResourceScene(const std::string& matchType,
                                                               const std::string& sceneName) = 0;
};
