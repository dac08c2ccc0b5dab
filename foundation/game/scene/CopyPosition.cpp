/*
 * Copies the position only when both objects can be found.
 */
#include "foundation/game/scene/CopyPosition.h"

void CopyPosition::Apply() {
    auto* from = source.Get();
    auto* to = target.Get();
    if (from && to) to->GetTransform().SetPosition(from->GetTransform().Position());
}
