#include "platform/graphics/BitmapContext.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/graphics/CairoHandles.h"

namespace gfx {

namespace {

cairo_format_t toCairo(BitmapFormat format) {
    return format == BitmapFormat::RGB ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
}

// Pixel memory of large bitmaps, kept for the next bitmap of the same size. A fresh bitmap of many megabytes
// comes from the system as pages that the kernel fills with zeros one fault at a time as they are first drawn
// on, which costs a picture of 2048 pixels a side more than clearing memory that is already mapped. An export
// makes bitmaps of one size again and again, so the memory of the last ones is cleared and used again instead.
class PixelStock {
public:
    static constexpr std::size_t kSmallest = std::size_t{1} << 20;  // smaller bitmaps are cheap to make afresh
    static constexpr std::size_t kKept = 2;                         // buffers kept at most
    static constexpr std::size_t kKeptBytes = std::size_t{80} << 20;

    static PixelStock& shared() {
        static PixelStock* stock = new PixelStock();  // never destroyed: surfaces may outlive static destructors
        return *stock;
    }

    // A cleared buffer of that size, from the stock when it has one; null when memory runs out.
    std::uint8_t* take(std::size_t bytes) {
        {
            std::lock_guard lock(_mutex);
            for (auto it = _buffers.begin(); it != _buffers.end(); ++it) {
                if (it->bytes != bytes) continue;
                std::uint8_t* data = it->data;
                _keptBytes -= bytes;
                _buffers.erase(it);
                std::memset(data, 0, bytes);
                return data;
            }
        }
        auto* data = static_cast<std::uint8_t*>(::operator new (bytes, std::align_val_t{64}, std::nothrow));
        if (data != nullptr) std::memset(data, 0, bytes);
        return data;
    }

    // Keeps the buffer for later, putting aside the oldest kept one to stay within the bounds.
    void give(std::uint8_t* data, std::size_t bytes) {
        std::vector<std::uint8_t*> released;
        {
            std::lock_guard lock(_mutex);
            _buffers.push_back({data, bytes});
            _keptBytes += bytes;
            while (_buffers.size() > kKept || _keptBytes > kKeptBytes) {
                released.push_back(_buffers.front().data);
                _keptBytes -= _buffers.front().bytes;
                _buffers.erase(_buffers.begin());
            }
        }
        for (std::uint8_t* old : released) ::operator delete (old, std::align_val_t{64});
    }

private:
    struct Buffer {
        std::uint8_t* data;
        std::size_t bytes;
    };
    std::mutex _mutex;
    std::vector<Buffer> _buffers;
    std::size_t _keptBytes = 0;
};

struct StockedPixels {
    std::uint8_t* data;
    std::size_t bytes;
};

const cairo_user_data_key_t kStockedPixelsKey{};

void returnPixels(void* pixels) {
    auto* stocked = static_cast<StockedPixels*>(pixels);
    PixelStock::shared().give(stocked->data, stocked->bytes);
    delete stocked;
}

// A cleared image surface; a large one on memory from the stock, which goes back to it with the surface.
cairo_surface_t* newSurface(BitmapFormat format, int width, int height) {
    const cairo_format_t cairoFormat = toCairo(format);
    const int stride = cairo_format_stride_for_width(cairoFormat, width);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    if (stride <= 0 || bytes < PixelStock::kSmallest) return cairo_image_surface_create(cairoFormat, width, height);
    std::uint8_t* data = PixelStock::shared().take(bytes);
    if (data == nullptr) return cairo_image_surface_create(cairoFormat, width, height);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, cairoFormat, width, height, stride);
    auto* stocked = new StockedPixels{data, bytes};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kStockedPixelsKey, stocked, returnPixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        returnPixels(stocked);
        return cairo_image_surface_create(cairoFormat, width, height);
    }
    return surface;
}

}  // namespace

BitmapContext::BitmapContext(cairo_surface_t* surface, int width, int height, BitmapFormat format, float scale)
    : Context(surface, scale, 1.0f), _width(width), _height(height), _format(format) {}

std::unique_ptr<BitmapContext> BitmapContext::create(int pixelWidth, int pixelHeight, BitmapFormat format,
                                                     float scale) {
    if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > 32767 || pixelHeight > 32767) return nullptr;
    if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
    CairoSurfaceHandle surface = checkedSurface(newSurface(format, pixelWidth, pixelHeight));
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

std::shared_ptr<Image> BitmapContext::finishImage(std::unique_ptr<BitmapContext> context) {
    if (!context) return nullptr;
    // The picture holds the surface itself; with the context gone nothing draws into it again.
    return Image::fromSurface(context->surface(), context->baseScale());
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
