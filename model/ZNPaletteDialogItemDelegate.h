#pragma once

#include <memory>

#include "platform/graphics/Color.h"

namespace skemo {

class ZNBackground;

// What the fill-colour and canvas panels edit: the selection's items or the drawing defaults.
class ZNPaletteDialogItemDelegate {
public:
    virtual ~ZNPaletteDialogItemDelegate() = default;
    virtual gfx::Color fillColor() const = 0;
    virtual void setFillColor(const gfx::Color& color) = 0;
    // Only the drawing defaults have a canvas background; items answer none and ignore a new one.
    virtual std::shared_ptr<ZNBackground> canvasBackground() const { return nullptr; }
    virtual void setCanvasBackground(std::shared_ptr<ZNBackground>) {}
};

}  // namespace skemo
