#pragma once
// Anything a bot can weigh as a target: players and the arena's crates, pickups, buff walls,
// territory controllers, team bases, base structures and teleporter pads implement it.
#include "engine/core/Object.h"

namespace Ruvo::Match {

class IBotPlayer;

class IAIWeightEntity {
public:
    virtual ~IAIWeightEntity() = default;
    // The weight of this entity for the searching bot; 0 or less: not a target now.
    // isFriendly asks for the weight as a team mate sees it; forceSameSurfaceLayer makes an
    // entity on another surface area than the searcher's worthless.
    virtual float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) = 0;
    virtual float EditorLatestWeight() const { return 0.0f; }
    virtual int EditorCurrency() const { return 0; }
    // The engine component behind the entity: bots hold targets as weak handles to it, so a
    // destroyed target reads as none.
    virtual Engine::Component& WeightComponent() = 0;
    // Where the entity stands (its transform's position).
    virtual glm::vec3 WeightPosition() const = 0;
};

}  // namespace Ruvo::Match
