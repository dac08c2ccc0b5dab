#pragma once
// Settings for a whole subtree of UI elements: its opacity, whether its selectables can be
// used and whether its graphics catch pointer hits. Groups multiply down the hierarchy
// until a group that ignores its parent groups.
#include <algorithm>

#include "engine/core/Object.h"

namespace Engine::UI {

class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    // Kept within 0..1.
    void SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

    // Whether the enabled groups on `object` and above it let its selectables be used.
    static bool AllowsInteraction(const GameObject& object);
    // Whether they let its graphics catch pointer hits.
    static bool AllowsRaycasts(const GameObject& object);
    // The product of their alphas.
    static float EffectiveAlpha(const GameObject& object);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine::UI
