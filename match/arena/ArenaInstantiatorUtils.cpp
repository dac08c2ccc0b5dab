/*
 * Loads a match type's arena and, where a client is present, keeps its ambient colour in a static
 * until SetTargetArenaAmbientLight hands it to the render settings. Call that after AddArena's
 * promise has resolved; before that the static still holds the previous arena's colour, or white
 * if there was none.
 */
#include "match/arena/ArenaInstantiatorUtils.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "match/arena/Arena.h"
#include "match/arena/Grass.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchTypeData.h"

namespace Ruvo::Utils {

Engine::Promise<Arena*> ArenaInstantiatorUtils::AddArena(Data::MatchTypeData& matchTypeData, int layoutSeed,
                                                         bool isTournament) {
    // The continuation captures this copy instead of matchTypeData, so it does not need that
    // object to be alive when the arena arrives.
    const std::string id = matchTypeData.ID();
    Engine::Log::Info("ArenaInstantiatorUtils: Started loading arena of match type " + id);
    Match::Grass::ResetPreCacheSharedMaterials();
    return matchTypeData.InstantiateArena(layoutSeed, isTournament).Then([id](Match::IArena* instance) -> Arena* {
        auto* arena = dynamic_cast<Arena*>(instance);
        // A null instance and an instance of another type both give a null cast and end here.
        if (!arena) throw std::runtime_error("The arena layout of match type " + id + " has no Arena component");
        if (Match::MatchService::EnvironmentHasClient()) _targetArenaColor = arena->AmbientLightColor;
        Engine::Log::Info("ArenaInstantiatorUtils: Done loading arena of match type " + id);
        return arena;
    });
}

void ArenaInstantiatorUtils::SetTargetArenaAmbientLight() { Engine::RenderSettings::SetAmbientLight(_targetArenaColor); }

}  // namespace Ruvo::Utils
