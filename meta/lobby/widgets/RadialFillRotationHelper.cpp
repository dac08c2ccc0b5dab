/*
 * Sets an image's fill and its turn about the z axis together, so both stay in step; with an
 * offset of 90, a fill of 0.25 gives 90 - 45 = 45 degrees.
 */
#include "meta/lobby/widgets/RadialFillRotationHelper.h"

#include <glm/gtc/quaternion.hpp>

namespace Ruvo::Lobby {

void RadialFillRotationHelper::SetRotationByFill(float fillAmount) {
    auto* image = _image.Get();
    if (!image) return;
    image->SetFillAmount(fillAmount);
    const float degrees = _rotationOffset - 180.0f * fillAmount;
    image->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

void RadialFillRotationHelper::SetRotationByFill() {
    if (auto* image = _image.Get()) SetRotationByFill(image->FillAmount());
}

}  // namespace Ruvo::Lobby
