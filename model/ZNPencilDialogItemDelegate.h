#pragma once

#include "platform/graphics/Color.h"

namespace skemo {

// What the pencil panel edits: line width and stroke colour of the selection's items or of the drawing defaults.
class ZNPencilDialogItemDelegate {
public:
    virtual ~ZNPencilDialogItemDelegate() = default;
    virtual float lineWidth() const = 0;
    virtual void setLineWidth(float width) = 0;
    virtual gfx::Color strokeColor() const = 0;
    virtual void setStrokeColor(const gfx::Color& color) = 0;
};

}  // namespace skemo
