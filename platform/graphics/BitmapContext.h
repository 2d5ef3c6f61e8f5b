#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

namespace gfx {

enum class BitmapFormat {
    // 8 bits per component, premultiplied alpha; starts fully transparent.
    PremultipliedARGB,
    // 8 bits per component without alpha; starts black.
    RGB,
};

// A context that draws into a bitmap in memory. Its size is given in pixels; with a scale above 1 user space is
// measured in points of `scale` pixels each (this is how the toolkit draws a layer at the display's density).
class BitmapContext : public Context {
public:
    // Null when the bitmap cannot be made: a side below one pixel, a size too large for memory.
    static std::unique_ptr<BitmapContext> create(int pixelWidth, int pixelHeight,
                                                 BitmapFormat format = BitmapFormat::PremultipliedARGB,
                                                 float scale = 1.0f);

    int pixelWidth() const { return _width; }
    int pixelHeight() const { return _height; }
    BitmapFormat format() const { return _format; }

    // A picture of what has been drawn so far, at the context's scale; later drawing does not change it.
    std::shared_ptr<Image> makeImage() const;
    // The picture of what was drawn, made of the bitmap itself, without a copy: the context ends here.
    static std::shared_ptr<Image> finishImage(std::unique_ptr<BitmapContext> context);
    // The pixel at column x, row y from the top, unpremultiplied.
    PixelRGBA pixel(int x, int y) const;
    // The pixels as they are, for handing to a window's texture: rows of `stride()` bytes from the top, each pixel
    // one native-endian 32-bit word 0xAARRGGBB with premultiplied colour (the alpha byte unused without alpha).
    const std::uint8_t* data() const;
    int stride() const;

private:
    BitmapContext(cairo_surface_t* surface, int width, int height, BitmapFormat format, float scale);

    int _width;
    int _height;
    BitmapFormat _format;
};

}  // namespace gfx
