#pragma once

#include <memory>

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/BitmapContext.h"

namespace gfx {

// A transparent drawing surface made for a context: it has the context's base scale, so that what is drawn into
// it keeps the target's pixel density, and a context of its own. Drawn back into any context at a point (at its
// own size) or stretched into a rectangle.
class OffscreenLayer {
public:
    // Null when the size is below one pixel or too large.
    static std::unique_ptr<OffscreenLayer> create(const Context& compatibleWith, geom::Size size);

    geom::Size size() const { return _size; }
    Context& context() { return *_context; }

    void drawAtPoint(Context& target, geom::Point point) const;
    void drawInRect(Context& target, const geom::Rect& rect) const;

private:
    OffscreenLayer(std::unique_ptr<BitmapContext> context, geom::Size size);

    std::unique_ptr<BitmapContext> _context;
    geom::Size _size;
};

}  // namespace gfx
