#include "platform/graphics/OffscreenLayer.h"

#include <cairo.h>

#include <cmath>

namespace gfx {

OffscreenLayer::OffscreenLayer(std::unique_ptr<BitmapContext> context, geom::Size size)
    : _context(std::move(context)), _size(size) {}

std::unique_ptr<OffscreenLayer> OffscreenLayer::create(const Context& compatibleWith, geom::Size size) {
    const float scale = compatibleWith.baseScale();
    const double w = std::ceil(double(size.width) * scale);
    const double h = std::ceil(double(size.height) * scale);
    if (!(w >= 1.0 && h >= 1.0) || w > 32767.0 || h > 32767.0) return nullptr;
    auto context = BitmapContext::create(int(w), int(h), BitmapFormat::PremultipliedARGB, scale);
    if (!context) return nullptr;
    return std::unique_ptr<OffscreenLayer>(new OffscreenLayer(std::move(context), size));
}

void OffscreenLayer::drawAtPoint(Context& target, geom::Point point) const { drawInRect(target, {point, _size}); }

void OffscreenLayer::drawInRect(Context& target, const geom::Rect& rect) const {
    cairo_surface_flush(_context->surface());
    // The layer's pixels cover its size exactly at its base scale; a partly covered last pixel is drawn in
    // proportion so that drawing at the layer's own size maps one pixel onto one pixel.
    const geom::Rect r = rect.standardized();
    const float coveredW = float(_context->pixelWidth()) / _context->baseScale();
    const float coveredH = float(_context->pixelHeight()) / _context->baseScale();
    const geom::Rect full{r.minX(), r.minY(), r.width() * coveredW / _size.width, r.height() * coveredH / _size.height};
    target.drawSurface(_context->surface(), _context->pixelWidth(), _context->pixelHeight(), full, false);
}

}  // namespace gfx
