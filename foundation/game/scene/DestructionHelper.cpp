/*
 * Waits in a routine, so the call returns at once; a repeated call adds another wait without
 * cancelling the first.
 */
#include "foundation/game/scene/DestructionHelper.h"

#include "engine/core/Routine.h"

namespace {

Engine::Routine DestroyLater(Engine::GameObject* object, float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    Engine::Destroy(object);
}

}  // namespace

void DestructionHelper::DestroyAfterSeconds(float duration) { StartRoutine(DestroyLater(&GetGameObject(), duration)); }
