#pragma once
// The component base of the library: quick access to the component's transform, rectangle
// transform (UI objects) and scene object, and a few parenting helpers.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Engine::UI {
class RectTransform;
}

namespace Korvel::Engine {

class KorvSceneBehaviour : public ::Engine::Component {
public:
    // GetTransform() is the component's own (inherited); the object's transform never moves.
    ::Engine::GameObject& GetSceneObject() const { return GetGameObject(); }
    // The object's rectangle transform, null for an object that is not a UI element. The
    // lookup is cached until the rectangle is destroyed.
    ::Engine::UI::RectTransform* GetRectTransform();

    // Parents this component's object under p's object, keeping the world placement.
    void SetParent(const KorvSceneBehaviour& p);
    void SetParent(::Engine::Transform& p);
    // Local position (0, 0, 0) and local rotation identity.
    void AlignToParent();
    // Local scale (1, 1, 1).
    void ResetScale();
    void ResetTransformInLocalSpace();

private:
    ::Engine::Handle<::Engine::UI::RectTransform> _rectTransform;
};

}  // namespace Korvel::Engine
