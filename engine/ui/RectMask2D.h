#pragma once
// Clips the elements under it to its rectangle: they are drawn, and catch pointer hits,
// only inside it (a scroll view's viewport).
#include "engine/core/Object.h"

namespace Engine::UI {

class RectMask2D : public Component {};

}  // namespace Engine::UI
