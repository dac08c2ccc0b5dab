#pragma once
// Keeps a radially filled image turned so that its fill grows from a fixed direction: the image
// is rotated about the view axis by `rotationOffset` minus 180 degrees times the fill.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace Ruvo::Lobby {

class RadialFillRotationHelper : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Image> _image;
    float _rotationOffset = 0.0f;

    void SetRotationByFill(float fillAmount);
    void SetRotationByFill();
};

}  // namespace Ruvo::Lobby
