#pragma once
// Sizes its own rectangle to its layout size (minimum or preferred) on each axis set to fit,
// keeping the anchors.
#include "engine/core/Object.h"
#include "engine/ui/LayoutInterfaces.h"

namespace Engine::UI {

class ContentSizeFitter : public Component, public ILayoutSelfController, public ILayoutInputs {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode HorizontalFit() const { return _fit[0]; }
    void SetHorizontalFit(FitMode m) { _fit[0] = m; }
    FitMode VerticalFit() const { return _fit[1]; }
    void SetVerticalFit(FitMode m) { _fit[1] = m; }

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void HashLayoutInputs(LayoutHasher& h) const override {
        h.Add(int(_fit[0]));
        h.Add(int(_fit[1]));
    }

private:
    void Fit(int axis);
    FitMode _fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace Engine::UI
