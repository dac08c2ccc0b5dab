/*
 * Scales a picture to fit inside a rectangle without distortion, taking its pixel size from the
 * texture registry and writing the result to the image's own rectangle.
 */
#include "meta/shop/ImageFitting.h"

#include "engine/image/TextureRegistry.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

void FitImageToReference(Engine::UI::Image* image, const Engine::UI::RectTransform* reference) {
    if (!image || !reference) return;
    const auto sprite = Engine::Image::TextureRegistry::Instance().Find(image->Sprite());
    const float width = static_cast<float>(sprite.Width());
    const float height = static_cast<float>(sprite.Height());
    const glm::vec2 ref = reference->Size();
    if (width <= 0 || height <= 0 || ref.x <= 0 || ref.y <= 0) return;
    glm::vec2 size;
    // The side that is larger relative to the reference fills it: 800x400 in 360x360 compares 2.22
    // with 1.11, so the size becomes 360x180.
    if (width / ref.x > height / ref.y)
        size = {ref.x, height * ref.x / width};
    else
        size = {width * ref.y / height, ref.y};
    auto* rect = Engine::UI::RectTransform::Of(image->GetGameObject());
    rect->SetSizeWithCurrentAnchors(Engine::UI::Axis::Horizontal, size.x);
    rect->SetSizeWithCurrentAnchors(Engine::UI::Axis::Vertical, size.y);
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
