/*
 * Wraps a Cairo image surface as a shared picture and converts it from and to files, encoded bytes
 * and single pixels. Loading by name or path ends in decode, which picks a codec by the leading
 * bytes and hands the surface to fromSurface, where its state and format are checked. Pictures
 * hold counted references to their surfaces, so several can share the same pixels. Lookups by name
 * also go through a process-wide cache guarded by a mutex.
 */
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/JPEGCodec.h"
#include "platform/graphics/PNGCodec.h"

namespace gfx {

namespace {

constexpr std::uint8_t kPNGSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

struct ByteReader {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// Cairo's read callback must deliver exactly the requested length or fail. The offset never passes
// the end, so the unsigned subtraction cannot wrap.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

bool validScale(float scale) { return std::isfinite(scale) && scale > 0.0f; }

}  // namespace

// Adopts the caller's reference instead of adding one; the destructor gives it back.
Image::Image(cairo_surface_t* surface, float scale)
    : _surface(surface),
      _width(cairo_image_surface_get_width(surface)),
      _height(cairo_image_surface_get_height(surface)),
      _scale(scale) {}

Image::~Image() { cairo_surface_destroy(_surface); }

std::shared_ptr<Image> Image::fromSurface(cairo_surface_t* surface, float scale) {
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return nullptr;
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // Both accepted formats use 32-bit pixels with 8-bit channels, which pixel() depends on.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return nullptr;
    if (!validScale(scale)) scale = 1.0f;
    // Finishes pending drawing, so that later direct reads of the pixel memory see it.
    cairo_surface_flush(surface);
    return std::shared_ptr<Image>(new Image(cairo_surface_reference(surface), scale));
}

std::shared_ptr<Image> Image::decode(std::span<const std::uint8_t> bytes, float scale) {
    CairoSurfaceHandle surface;
    if (startsWith(bytes, kPNGSignature)) {
        ByteReader reader{bytes};
        surface = checkedSurface(cairo_image_surface_create_from_png_stream(readBytes, &reader));
        if (!surface) {
            base::log("Error: the PNG picture could not be read");
            return nullptr;
        }
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        std::string error;
        surface = decodeJPEG(bytes, error);
        if (!surface) {
            base::log("Error: the JPEG picture could not be read: %s", error.c_str());
            return nullptr;
        }
    } else {
        base::log("Error: the picture is neither PNG nor JPEG");
        return nullptr;
    }
    // fromSurface takes its own reference, so the one held by the handle can be released on
    // return.
    return fromSurface(surface.get(), scale);
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, float scale) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        base::log("Error: cannot open the picture %s", path.c_str());
        return nullptr;
    }
    // The extra parentheses stop this from being parsed as a function declaration. An empty file
    // gives no bytes, which decode rejects as an unknown format.
    const base::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, scale);
}

namespace {

std::shared_ptr<Image> lookUpNamed(const std::string& name, float scale) {
    if (scale > 1.0f) {
        const std::size_t dot = name.rfind('.');
        const std::string doubled =
            dot == std::string::npos ? name + "@2x" : name.substr(0, dot) + "@2x" + name.substr(dot);
        const std::string path = base::resourcePath(doubled);
        if (!path.empty()) return Image::fromFile(path, 2.0f);
    }
    const std::string path = base::resourcePath(name);
    if (path.empty()) return nullptr;
    return Image::fromFile(path, 1.0f);
}

}  // namespace

std::shared_ptr<Image> Image::named(const std::string& name, float scale) {
    // Screens ask for the same pictures on every update, so each is decoded once. The cache is keyed by the
    // resource folder too, because tests point it elsewhere; a picture that is missing is asked again.
    static std::mutex lock;
    static std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<Image>> cache;
    // Scales fold into two keys, matching the two variants that can be loaded: 1.5 and 3 share the
    // entry for 2, while 1 and below share the entry for 1.
    auto key = std::make_tuple(base::resourceDirectory(), name, scale > 1.0f ? 2.0f : 1.0f);
    {
        std::lock_guard<std::mutex> hold(lock);
        if (auto found = cache.find(key); found != cache.end()) return found->second;
    }
    // Decoding runs without the lock, so a slow picture does not hold up other lookups. Two
    // threads may then decode the same one; emplace keeps the first stored, and both get that.
    auto image = lookUpNamed(name, scale);
    if (!image) return nullptr;
    std::lock_guard<std::mutex> hold(lock);
    return cache.emplace(std::move(key), std::move(image)).first->second;
}

geom::Size Image::size() const { return {float(_width) / _scale, float(_height) / _scale}; }

bool Image::hasAlpha() const { return cairo_image_surface_get_format(_surface) == CAIRO_FORMAT_ARGB32; }

std::shared_ptr<Image> Image::withScale(float scale) const {
    // An unusable scale gives null here, whereas fromSurface falls back to 1.
    if (!validScale(scale)) return nullptr;
    return std::shared_ptr<Image>(new Image(cairo_surface_reference(_surface), scale));
}

std::shared_ptr<Image> Image::resized(geom::Size size) const {
    const double w = std::round(double(size.width) * _scale);
    const double h = std::round(double(size.height) * _scale);
    // The negated test also turns away NaN, which fails both comparisons. 32767 is the largest
    // side Cairo allows for an image surface, and checking it first keeps the casts to int in
    // range.
    if (!(w >= 1.0 && h >= 1.0) || w > 32767.0 || h > 32767.0) return nullptr;
    CairoSurfaceHandle target =
        checkedSurface(cairo_image_surface_create(cairo_image_surface_get_format(_surface), int(w), int(h)));
    if (!target) return nullptr;
    CairoContextHandle cr(cairo_create(target.get()));
    // The factors come from the rounded pixel counts, so the source fills the target exactly. At
    // scale 2, a width of 10.3 points gives 20.6, rounded to 21 pixels; a source 100 pixels wide
    // is then scaled by 0.21.
    cairo_scale(cr.get(), w / _width, h / _height);
    cairo_set_source_surface(cr.get(), _surface, 0, 0);
    // Padding keeps the edges from fading into the transparent outside; GOOD filters over the whole source
    // footprint when shrinking.
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    // SOURCE copies colour and alpha as they are, without blending them with the target.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cr.reset();
    return fromSurface(target.get(), _scale);
}

std::optional<base::Data> Image::pngData() const {
    std::string error;
    auto data = encodePNG(_surface, error);
    if (!data) base::log("Error: the picture could not be written as PNG: %s", error.c_str());
    return data;
}

std::optional<base::Data> Image::jpegData(float quality, const Color& background) const {
    CairoSurfaceHandle flat = checkedSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, _width, _height));
    if (!flat) return std::nullopt;
    CairoContextHandle cr(cairo_create(flat.get()));
    const auto bg = background.rgba().value_or(std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f});
    // The backdrop itself must be opaque, or the transparent parts would still end up black.
    cairo_set_source_rgb(cr.get(), bg[0], bg[1], bg[2]);
    // The backdrop has to be painted first, because the picture is then blended over it with
    // Cairo's default operator: half-transparent black on white comes out mid grey.
    cairo_paint(cr.get());
    cairo_set_source_surface(cr.get(), _surface, 0, 0);
    cairo_paint(cr.get());
    cr.reset();
    // NaN and infinity are replaced by 1 before clamping and rounding, which need a finite number.
    // 0.8 becomes 80, and 0 is raised to 1 when passed to the encoder.
    const int q = int(std::lround(std::clamp(std::isfinite(quality) ? quality : 1.0f, 0.0f, 1.0f) * 100.0f));
    std::string error;
    auto data = encodeJPEG(flat.get(), std::max(q, 1), error);
    if (!data) base::log("Error: the picture could not be written as JPEG: %s", error.c_str());
    return data;
}

PixelRGBA Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    std::uint32_t word;
    // Rows are found by the stride, which may exceed four bytes times the width. Reading a whole
    // native word lets the shifts below work on either byte order.
    std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
    const bool alpha = hasAlpha();
    // RGB24 leaves its top byte undefined, so alpha is taken as 255 there.
    const std::uint32_t a = alpha ? (word >> 24) : 255u;
    auto channel = [&](int shift) -> std::uint8_t {
        const std::uint32_t c = (word >> shift) & 0xFFu;
        if (a == 0) return 0;
        // Undoes premultiplication, with half the divisor added to round to nearest: a stored 64
        // at alpha 128 gives (16320 + 64) / 128 = 128. At alpha 255 the value is unchanged. The
        // cap covers a channel larger than its alpha, which would otherwise exceed a byte.
        return static_cast<std::uint8_t>(std::min(255u, (c * 255u + a / 2) / a));
    };
    return {channel(16), channel(8), channel(0), static_cast<std::uint8_t>(a)};
}

}  // namespace gfx
