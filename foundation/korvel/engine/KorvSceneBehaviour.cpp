/*
 * Implements the component helpers by passing each request on to the owning object or its
 * transform.
 */
#include "foundation/korvel/engine/KorvSceneBehaviour.h"

#include "engine/ui/RectTransform.h"

namespace Korvel::Engine {

::Engine::UI::RectTransform* KorvSceneBehaviour::GetRectTransform() {
    // An object without a rectangle leaves the handle null, so it is searched again on each call.
    if (auto* cached = _rectTransform.Get()) return cached;
    auto* found = GetComponent<::Engine::UI::RectTransform>();
    _rectTransform = ::Engine::Handle<::Engine::UI::RectTransform>(found);
    return found;
}

void KorvSceneBehaviour::SetParent(const KorvSceneBehaviour& p) { GetGameObject().SetParent(&p.GetGameObject(), true); }

void KorvSceneBehaviour::SetParent(::Engine::Transform& p) { GetGameObject().SetParent(&p.Owner(), true); }

void KorvSceneBehaviour::AlignToParent() {
    GetTransform().SetLocalPosition(glm::vec3(0.0f));
    // glm's quaternion constructor takes w first, so this is the identity.
    GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void KorvSceneBehaviour::ResetScale() { GetTransform().SetLocalScale(glm::vec3(1.0f)); }

// SetParent keeps the world placement; calling this afterwards snaps the object onto its new
// parent.
void KorvSceneBehaviour::ResetTransformInLocalSpace() {
    AlignToParent();
    ResetScale();
}

}  // namespace Korvel::Engine
