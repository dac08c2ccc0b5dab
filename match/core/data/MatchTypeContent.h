#pragma once
// The match types as content: one JSON document per match type under "MatchTypes" (the loader
// fields, with the client's presentation fields in a "client" member). The resource scenes
// built here hold one loader per document: authority loaders for the dedicated server, client
// loaders elsewhere.
#include <string>

#include "engine/core/Object.h"

namespace Ruvo::Data {

class MatchTypeContent {
public:
    static constexpr const char* Folder = "MatchTypes";
    static constexpr const char* AuthoritySceneName = "AuthorityResourcesMatchTypes";
    static constexpr const char* ClientSceneName = "ClientResourcesMatchTypes";

    // Creates one loader object per match type document under `parent` (the scene's root when
    // null). A document that does not fit is logged and skipped. Returns how many were made.
    static int BuildLoaders(bool authority, Engine::GameObject* parent = nullptr);
    // Registers the two resource scenes with the engine's scene manager.
    static void RegisterResourceScenes();
};

}  // namespace Ruvo::Data
