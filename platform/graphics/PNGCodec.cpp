#include "platform/graphics/PNGCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gfx {

namespace {

// libpng reports fatal errors through a callback that must not return; it jumps back to encodePNG, which holds
// no objects with destructors made between setjmp and the jump.
struct Writer {
    base::Data* out;
    char message[256];
};

void onError(png_structp png, png_const_charp message) {
    auto* writer = static_cast<Writer*>(png_get_error_ptr(png));
    std::snprintf(writer->message, sizeof writer->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<Writer*>(png_get_io_ptr(png));
    writer->out->insert(writer->out->end(), data, data + length);
}

void flush(png_structp) {}

// One row of cairo's native 0xAARRGGBB words, with premultiplied colour, as straight R, G, B(, A) bytes.
void convertRow(const unsigned char* source, int width, bool alpha, std::uint8_t* row) {
    for (int x = 0; x < width; ++x) {
        std::uint32_t word;
        std::memcpy(&word, source + 4 * x, 4);
        std::uint32_t a = alpha ? word >> 24 : 255u;
        std::uint32_t r = (word >> 16) & 0xFFu, g = (word >> 8) & 0xFFu, b = word & 0xFFu;
        if (a != 0 && a != 255) {
            r = (r * 255u + a / 2) / a;
            g = (g * 255u + a / 2) / a;
            b = (b * 255u + a / 2) / a;
        }
        *row++ = static_cast<std::uint8_t>(r);
        *row++ = static_cast<std::uint8_t>(g);
        *row++ = static_cast<std::uint8_t>(b);
        if (alpha) *row++ = static_cast<std::uint8_t>(a);
    }
}

}  // namespace

std::optional<base::Data> encodePNG(cairo_surface_t* surface, std::string& error) {
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        error = "the picture's pixel format cannot be written as PNG";
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    const bool alpha = format == CAIRO_FORMAT_ARGB32;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);

    base::Data out;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * (alpha ? 4 : 3));
    Writer writer{&out, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, onError, onWarning);
    if (png == nullptr) {
        error = "out of memory";
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = writer.message[0] != '\0' ? writer.message : "out of memory";
        return std::nullopt;
    }
    png_set_write_fn(png, &writer, appendBytes, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Diagrams are large flat areas, soft shadows and gradients. On such pictures unfiltered rows deflate
    // smaller than libpng's adaptive filter choice does, and in half the time, so no filter is tried.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // Deflate at level 3 rather than zlib's default 6. Measured on the export pictures of the templates and of a
    // busy drawing of a thousand items, and on the contact sheet of the program's own pictures: level 3 encodes
    // them in about 0.37 of the time for about 1.33 times the bytes. Levels 1 and 2 are no faster on such
    // pictures and larger; level 4 already costs nearly as much as 6, and filters or zlib's run-length mode only
    // add time or bytes.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        convertRow(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, alpha, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace gfx
