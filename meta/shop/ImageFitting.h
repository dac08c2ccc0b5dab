#pragma once
// Sizes a downloaded picture into a reference rectangle: the picture's pixel size, scaled with
// its aspect ratio kept until its wider side (relative to the reference) meets the reference.
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

// Nothing when either is absent or the picture has no size yet.
void FitImageToReference(Engine::UI::Image* image, const Engine::UI::RectTransform* reference);

}  // namespace Ruvo::OutOfMatch::Screens::Shop
