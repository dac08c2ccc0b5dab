/*
 * Combines the enabled groups on an object and its ancestors into one answer. A shared walk visits
 * them nearest first, and each query passes a visitor that stops at the first refusal or keeps
 * multiplying.
 */
#include "engine/ui/CanvasGroup.h"

namespace Engine::UI {
namespace {

// Visits the groups that apply to `object`, nearest first, until `visit` returns false or a
// group ignores its parents.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!visit(*g)) return;
            // Ends the walk only after this object, so its remaining groups still count.
            if (g->IgnoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    // The assigned value is also the visitor's result, so a refusing group ends the walk.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.Interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.BlocksRaycasts(); });
    return allowed;
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

}  // namespace Engine::UI
