#include "platform/graphics/BitmapContext.h"

#include <cmath>
#include <cstring>

#include "platform/graphics/CairoHandles.h"

namespace gfx {

namespace {

cairo_format_t toCairo(BitmapFormat format) {
    return format == BitmapFormat::RGB ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
}

}  // namespace

BitmapContext::BitmapContext(cairo_surface_t* surface, int width, int height, BitmapFormat format, float scale)
    : Context(surface, scale, 1.0f), _width(width), _height(height), _format(format) {}

std::unique_ptr<BitmapContext> BitmapContext::create(int pixelWidth, int pixelHeight, BitmapFormat format,
                                                     float scale) {
    if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > 32767 || pixelHeight > 32767) return nullptr;
    if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
    CairoSurfaceHandle surface = checkedSurface(cairo_image_surface_create(toCairo(format), pixelWidth, pixelHeight));
    if (!surface) return nullptr;
    return std::unique_ptr<BitmapContext>(new BitmapContext(surface.release(), pixelWidth, pixelHeight, format, scale));
}

std::shared_ptr<Image> BitmapContext::makeImage() const {
    cairo_surface_flush(surface());
    CairoSurfaceHandle copy = checkedSurface(cairo_image_surface_create(toCairo(_format), _width, _height));
    if (!copy) return nullptr;
    cairo_surface_flush(copy.get());
    const int stride = cairo_image_surface_get_stride(surface());
    std::memcpy(cairo_image_surface_get_data(copy.get()), cairo_image_surface_get_data(surface()),
                static_cast<std::size_t>(stride) * static_cast<std::size_t>(_height));
    cairo_surface_mark_dirty(copy.get());
    return Image::fromSurface(copy.get(), baseScale());
}

PixelRGBA BitmapContext::pixel(int x, int y) const {
    cairo_surface_flush(surface());
    // A borrowed view of the live pixels; Image only reads them.
    const auto view = Image::fromSurface(surface(), baseScale());
    return view ? view->pixel(x, y) : PixelRGBA{};
}

}  // namespace gfx

namespace gfx {

const std::uint8_t* BitmapContext::data() const {
    cairo_surface_flush(surface());
    return cairo_image_surface_get_data(surface());
}

int BitmapContext::stride() const { return cairo_image_surface_get_stride(surface()); }

}  // namespace gfx
