/*
 * Reads the height afresh on each call instead of storing it.
 */
#include "foundation/game/scene/PlayerHudDisplayCreationData.h"

float PlayerHudDisplayCreationData::YPosition() const {
    auto* at = positionTransform.Get();
    return (at ? at : &GetGameObject())->GetTransform().Position().y;
}
