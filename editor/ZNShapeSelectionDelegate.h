#pragma once

#include "platform/geometry/Rect.h"

namespace ui {
class Layer;
}

namespace skemo {

class ZNCustomButton;

// What the selection overlay asks of the editor controller that owns it: where on screen the overlay may put its
// buttons, the layer the items are drawn in, and where its commands go.
class ZNShapeSelectionDelegate {
public:
    virtual ~ZNShapeSelectionDelegate() = default;
    // The part of the stage view that the toolbars leave uncovered, in the stage view's coordinates.
    virtual geom::Rect visibleArea() = 0;
    // The layer the items are drawn in; the overlay maps the items' box from it into its superview's layer.
    virtual ui::Layer* shapesCALayer() = 0;
    // Every command of the overlay's buttons; the button's type says which (ToolbarButtonType).
    virtual void selectionButtonPressed(ZNCustomButton& button) = 0;
};

}  // namespace skemo
