/*
 * Runs the layout passes over an object tree and computes a signature of such a tree. Calculate
 * and Control are recursive walks in opposite order: one handles the children before the object,
 * the other the object before its children. The horizontal axis is finished before the vertical
 * one starts, so a height may depend on a width already set. Hash runs neither pass and relies on
 * ComputeSignature to refresh the rectangles first.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {
namespace {

template <class I>
std::vector<I*> Live(const GameObject& o) {
    std::vector<I*> out;
    for (auto& c : o.Components())
        if (!c->IsDestroyRequested() && c->IsActiveAndEnabled())
            if (auto* i = dynamic_cast<I*>(c.get())) out.push_back(i);
    return out;
}

void Calculate(const GameObject& o, bool horizontal) {
    if (!o.ActiveInHierarchy()) return;
    const auto children = o.Children();  // a copy: a layout hook may reparent
    for (const GameObject* child : children) Calculate(*child, horizontal);
    for (ILayoutElement* e : Live<ILayoutElement>(o)) {
        if (horizontal) e->CalculateLayoutInputHorizontal();
        else e->CalculateLayoutInputVertical();
    }
}

void Control(const GameObject& o, bool horizontal) {
    if (!o.ActiveInHierarchy()) return;
    auto controllers = Live<ILayoutController>(o);
    // Two sweeps put self controllers first and keep component order within each kind: group A,
    // self B, group C run as B, A, C.
    std::vector<ILayoutController*> ordered;
    for (auto* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) ordered.push_back(c);
    for (auto* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) ordered.push_back(c);
    for (auto* c : ordered) {
        if (horizontal) c->SetLayoutHorizontal();
        else c->SetLayoutVertical();
    }
    const auto children = o.Children();
    for (const GameObject* child : children) Control(*child, horizontal);
}

void Hash(const GameObject& o, LayoutHasher& h) {
    h.Add(o.InstanceId());
    h.Add(o.ActiveSelf());
    // An inactive object still adds its id and flag, so switching it on or off changes the
    // signature, but nothing below it counts.
    if (!o.ActiveInHierarchy()) return;
    if (auto* r = o.GetComponent<RectTransform>()) {
        const RectTransform::Fields f = r->CurrentFields();  // the walk refreshed the tree first
        h.Add(f.AnchorMin);
        h.Add(f.AnchorMax);
        h.Add(f.Pivot);
        h.Add(f.SizeDelta);
    }
    for (auto& c : o.Components()) {
        if (c->IsDestroyRequested()) continue;
        const bool layoutRelevant = dynamic_cast<const ILayoutElement*>(c.get()) ||
                                    dynamic_cast<const ILayoutController*>(c.get());
        if (!layoutRelevant) continue;
        h.Add(c->InstanceId());
        h.Add(c->IsActiveAndEnabled());
        if (auto* inputs = dynamic_cast<const ILayoutInputs*>(c.get())) inputs->HashLayoutInputs(h);
    }
    // The count records the tree's shape. Without it, plain objects nested as root, A, B would
    // feed the same bytes as a root with children A and B.
    h.Add(uint64_t(o.Children().size()));
    for (const GameObject* child : o.Children()) Hash(*child, h);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    const GameObject& root = rect->GetGameObject();
    Calculate(root, true);
    Control(root, true);
    Calculate(root, false);
    Control(root, false);
}

uint64_t LayoutRebuilder::ComputeSignature(const GameObject& root) {
    RectTransform::RefreshSubtree(root);
    LayoutHasher h;
    Hash(root, h);
    return h.Value();
}

}  // namespace Engine::UI
