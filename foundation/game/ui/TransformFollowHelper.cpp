/*
 * Reads both followed transforms afresh on each update; while either handle resolves to nothing,
 * the object stays where it last was.
 */
#include "foundation/game/ui/TransformFollowHelper.h"

namespace Ruvo::Utils {

void TransformFollowHelper::Update() {
    auto* xz = transformToFollowXZ.Get();
    auto* y = transformToFollowY.Get();
    if (!xz || !y) return;
    const glm::vec3 a = xz->GetTransform().Position();
    GetTransform().SetPosition({a.x, y->GetTransform().Position().y, a.z});
}

}  // namespace Ruvo::Utils
