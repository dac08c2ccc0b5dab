#pragma once
// Instantiates a match's arena layout (chosen from the layout seed by the match type) and carries
// its ambient light to the moment the match camera starts.
#include <glm/vec4.hpp>

#include "engine/core/Promise.h"

class Arena;

namespace Ruvo::Data {
class MatchTypeData;
}

namespace Ruvo::Utils {

class ArenaInstantiatorUtils {
public:
    static Engine::Promise<Arena*> AddArena(Data::MatchTypeData& matchTypeData, int layoutSeed, bool isTournament);
    static void SetTargetArenaAmbientLight();
    static glm::vec4 TargetArenaColor() { return _targetArenaColor; }

private:
    static inline glm::vec4 _targetArenaColor{1.0f};
};

}  // namespace Ruvo::Utils
