#pragma once
// A two-colour gradient over an image on the same object: the image is drawn tinted from
// the start colour at its rectangle's bottom (vertical) or left edge (horizontal) to the end
// colour at the opposite edge, blended linearly, each multiplied by the image's own colour
// (alpha included). Disabled, the image draws as it would without it.
#include "engine/core/Object.h"
#include "engine/ui/Color.h"

namespace Engine::UI {

enum class GradientDirection { Vertical = 0, Horizontal = 1 };

class ImageGradient : public Component {
public:
    Color StartColor() const { return _start; }
    Color EndColor() const { return _end; }
    void SetColors(const Color& start, const Color& end) {
        _start = start;
        _end = end;
    }
    GradientDirection Direction() const { return _direction; }
    void SetDirection(GradientDirection direction) { _direction = direction; }
    // The tint at `t` across the rectangle (0 at the start edge, 1 at the end; kept within).
    Color At(float t) const {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return _start + (_end - _start) * t;
    }

private:
    Color _start = Colors::White;
    Color _end = Colors::White;
    GradientDirection _direction = GradientDirection::Vertical;
};

}  // namespace Engine::UI
