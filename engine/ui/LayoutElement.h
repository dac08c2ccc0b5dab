#pragma once
// Overrides the layout sizes of its object (values below 0 are unset), or takes the object
// out of its parent's layout (IgnoreLayout). Wins over other layout elements on the object
// by its priority (1 unless set).
#include "engine/core/Object.h"
#include "engine/ui/LayoutInterfaces.h"

namespace Engine::UI {

class LayoutElement : public Component, public ILayoutElement, public ILayoutInputs {
public:
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool v) { _ignoreLayout = v; }
    float MinWidth() const override { return _minWidth; }
    void SetMinWidth(float v) { _minWidth = v; }
    float MinHeight() const override { return _minHeight; }
    void SetMinHeight(float v) { _minHeight = v; }
    float PreferredWidth() const override { return _preferredWidth; }
    void SetPreferredWidth(float v) { _preferredWidth = v; }
    float PreferredHeight() const override { return _preferredHeight; }
    void SetPreferredHeight(float v) { _preferredHeight = v; }
    float FlexibleWidth() const override { return _flexibleWidth; }
    void SetFlexibleWidth(float v) { _flexibleWidth = v; }
    float FlexibleHeight() const override { return _flexibleHeight; }
    void SetFlexibleHeight(float v) { _flexibleHeight = v; }
    int LayoutPriority() const override { return _priority; }
    void SetLayoutPriority(int v) { _priority = v; }

    void HashLayoutInputs(LayoutHasher& h) const override {
        h.Add(_ignoreLayout);
        for (float v : {_minWidth, _minHeight, _preferredWidth, _preferredHeight, _flexibleWidth, _flexibleHeight}) h.Add(v);
        h.Add(_priority);
    }

    // Whether an enabled layout element on `object` takes it out of layouts.
    static bool IsIgnored(const GameObject& object);

private:
    bool _ignoreLayout = false;
    float _minWidth = -1.0f, _minHeight = -1.0f;
    float _preferredWidth = -1.0f, _preferredHeight = -1.0f;
    float _flexibleWidth = -1.0f, _flexibleHeight = -1.0f;
    int _priority = 1;
};

}  // namespace Engine::UI
