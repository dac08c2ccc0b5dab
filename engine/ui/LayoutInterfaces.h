#pragma once
// What the layout system asks of components.
//
// A layout element reports its minimum, preferred and flexible sizes (a negative value
// means "no opinion"); the element of highest LayoutPriority on an object wins, and among
// equal priorities the largest value. A layout controller sets sizes and positions: a self
// controller its own rectangle (content size fitter), a group its children's.
#include <cstdint>

#include "engine/ui/LayoutHasher.h"

namespace Engine::UI {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called children first, before the sizes are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1.0f; }
    virtual float PreferredWidth() const { return -1.0f; }
    virtual float FlexibleWidth() const { return -1.0f; }
    virtual float MinHeight() const { return -1.0f; }
    virtual float PreferredHeight() const { return -1.0f; }
    virtual float FlexibleHeight() const { return -1.0f; }
    virtual int LayoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    // Called parents first, after the sizes were calculated.
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller of its own rectangle; runs before the other controllers on its object.
class ILayoutSelfController : public ILayoutController {};

// A controller of its children's rectangles.
class ILayoutGroup : public ILayoutController {};

// Settings that change a layout's result, for telling when a layout needs rebuilding.
class ILayoutInputs {
public:
    virtual ~ILayoutInputs() = default;
    virtual void HashLayoutInputs(LayoutHasher& hasher) const = 0;
};

}  // namespace Engine::UI
