#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

// One pixel as four bytes without premultiplication.
struct PixelRGBA {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(PixelRGBA, PixelRGBA) = default;
};

// An immutable picture: pixels (premultiplied ARGB, or RGB without alpha) and a scale, the number of pixels per
// point, so that a 2× picture of 200 × 100 pixels is 100 × 50 points in size. Pictures are shared: hold them by
// shared_ptr. Every maker answers null when it cannot make the picture and logs one line saying why.
class Image {
public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes PNG or JPEG bytes, telling the format by the bytes themselves and never by a file name (a
    // package's "background.png" may well hold JPEG bytes).
    static std::shared_ptr<Image> decode(std::span<const std::uint8_t> bytes, float scale = 1.0f);
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, float scale = 1.0f);
    // A picture among the application's resources, looked up by its name ("btn_record.png"). With a scale above 1
    // the double-density variant ("btn_record@2x.png") is preferred when it exists. Null when there is none.
    static std::shared_ptr<Image> named(const std::string& name, float scale = 1.0f);
    // Takes one more reference on an image surface (ARGB32 or RGB24) that the caller will not draw into again.
    static std::shared_ptr<Image> fromSurface(cairo_surface_t* surface, float scale = 1.0f);

    int pixelWidth() const { return _width; }
    int pixelHeight() const { return _height; }
    float scale() const { return _scale; }
    // The size in points: the pixel size divided by the scale.
    geom::Size size() const;
    bool hasAlpha() const;

    // The same pixels taken at another scale.
    std::shared_ptr<Image> withScale(float scale) const;
    // The picture drawn into a new one of `size` points at this picture's scale, with smooth interpolation.
    // Null for a size below one pixel.
    std::shared_ptr<Image> resized(geom::Size size) const;

    // PNG bytes, with alpha when the picture has it.
    std::optional<base::Data> pngData() const;
    // JPEG bytes at a quality from 0 to 1. JPEG has no transparency, so the picture is first composited onto
    // the background colour (white unless told otherwise); transparent areas come out in that colour.
    std::optional<base::Data> jpegData(float quality, const Color& background = Color::white()) const;

    // The pixel at column x, row y from the top, unpremultiplied; transparent black outside the picture.
    PixelRGBA pixel(int x, int y) const;

    // The Cairo surface behind the picture, for drawing code; it must not be drawn into.
    cairo_surface_t* cairoSurface() const { return _surface; }

private:
    Image(cairo_surface_t* surface, float scale);

    cairo_surface_t* _surface;
    int _width;
    int _height;
    float _scale;
};

}  // namespace gfx
