#include "platform/graphics/JPEGCodec.h"

// jpeglib.h needs the standard I/O declarations first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace gfx {

namespace {

// libjpeg reports fatal errors through a callback that must not return; it jumps back to the call site here.
// The functions that set the jump point hold no objects with destructors between setjmp and the jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr, int) {}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Cairo keeps a pixel as one native 32-bit word 0xAARRGGBB, which is B, G, R, A in memory on this byte order.
constexpr J_COLOR_SPACE kCairoOrder = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kCairoOrder = JCS_EXT_XRGB;
#endif

// The orientation tag (1 to 8) of an Exif block ("Exif\0\0" and a TIFF structure), or 1 when there is none.
int exifOrientation(const std::uint8_t* data, std::size_t size) {
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 1;
    const std::uint8_t* tiff = data + 6;
    const std::size_t length = size - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto read16 = [&](std::size_t at) -> std::uint32_t {
        return little ? std::uint32_t(tiff[at] | tiff[at + 1] << 8) : std::uint32_t(tiff[at] << 8 | tiff[at + 1]);
    };
    auto read32 = [&](std::size_t at) -> std::uint32_t {
        return little ? (read16(at) | read16(at + 2) << 16) : (read16(at) << 16 | read16(at + 2));
    };
    const std::size_t ifd = read32(4);
    if (ifd + 2 > length) return 1;
    const std::size_t entries = read16(ifd);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = ifd + 2 + i * 12;
        if (entry + 12 > length) break;
        if (read16(entry) == 0x0112 && read16(entry + 2) == 3) {
            const std::uint32_t value = read16(entry + 8);
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

// Decodes into `surface`, which it creates; returns false with `manager.message` set on failure.
bool decodeInto(std::span<const std::uint8_t> bytes, ErrorManager& manager, cairo_surface_t*& surface,
                int& orientation) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = onError;
    manager.pub.emit_message = onMessage;
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) orientation = exifOrientation(m->data, m->data_length);
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : kCairoOrder;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::snprintf(manager.message, sizeof manager.message, "no memory for a %d x %d picture", width, height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        unsigned char* row = data + static_cast<std::ptrdiff_t>(info.output_scanline) * stride;
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        if (cmyk) {
            // Converted in place from the end of the row so that no pixel is overwritten before it is read.
            // Pictures with Adobe markers store the inks inverted, which is what nearly every CMYK JPEG has.
            const bool inverted = info.saw_Adobe_marker;
            for (int x = width - 1; x >= 0; --x) {
                const unsigned char* ink = row + x * 4;
                int c = ink[0], m = ink[1], y = ink[2], k = ink[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                const std::uint32_t r = static_cast<std::uint32_t>(c * k / 255);
                const std::uint32_t g = static_cast<std::uint32_t>(m * k / 255);
                const std::uint32_t b = static_cast<std::uint32_t>(y * k / 255);
                const std::uint32_t pixel = 0xFF000000u | (r << 16) | (g << 8) | b;
                std::memcpy(row + x * 4, &pixel, 4);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    return true;
}

bool encodeFrom(cairo_surface_t* surface, int quality, ErrorManager& manager, unsigned char*& out,
                unsigned long& outSize) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = onError;
    manager.pub.emit_message = onMessage;
    if (setjmp(manager.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(cairo_image_surface_get_width(surface));
    info.image_height = static_cast<JDIMENSION>(cairo_image_surface_get_height(surface));
    info.input_components = 4;
    info.in_color_space = kCairoOrder;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {data + static_cast<std::ptrdiff_t>(info.next_scanline) * stride};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

// Turns a picture upright as its Exif orientation asks: cameras store pictures as the sensor saw them and say
// in the tag how to turn them for viewing.
CairoSurfaceHandle orient(CairoSurfaceHandle picture, int orientation) {
    if (orientation == 1) return picture;
    const int w = cairo_image_surface_get_width(picture.get());
    const int h = cairo_image_surface_get_height(picture.get());
    const bool swapped = orientation >= 5;
    CairoSurfaceHandle out =
        checkedSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, swapped ? h : w, swapped ? w : h));
    if (!out) return picture;
    // Each matrix maps a stored pixel to its place in the upright picture.
    cairo_matrix_t m;
    switch (orientation) {
        case 2:
            cairo_matrix_init(&m, -1, 0, 0, 1, w, 0);
            break;  // mirrored left to right
        case 3:
            cairo_matrix_init(&m, -1, 0, 0, -1, w, h);
            break;  // upside down
        case 4:
            cairo_matrix_init(&m, 1, 0, 0, -1, 0, h);
            break;  // mirrored top to bottom
        case 5:
            cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
            break;  // mirrored along the diagonal
        case 6:
            cairo_matrix_init(&m, 0, 1, -1, 0, h, 0);
            break;  // a quarter turn clockwise
        case 7:
            cairo_matrix_init(&m, 0, -1, -1, 0, h, w);
            break;  // mirrored along the other diagonal
        default:
            cairo_matrix_init(&m, 0, -1, 1, 0, 0, w);
            break;  // 8: a quarter turn counter-clockwise
    }
    CairoContextHandle cr(cairo_create(out.get()));
    cairo_transform(cr.get(), &m);
    cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
    cairo_paint(cr.get());
    return out;
}

CairoSurfaceHandle decodeJPEG(std::span<const std::uint8_t> bytes, std::string& error) {
    ErrorManager manager{};
    cairo_surface_t* surface = nullptr;
    int orientation = 1;
    if (!decodeInto(bytes, manager, surface, orientation)) {
        if (surface != nullptr) cairo_surface_destroy(surface);
        error = manager.message;
        return nullptr;
    }
    return orient(CairoSurfaceHandle(surface), orientation);
}

std::optional<base::Data> encodeJPEG(cairo_surface_t* opaqueSurface, int quality, std::string& error) {
    ErrorManager manager{};
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    cairo_surface_flush(opaqueSurface);
    const bool ok = encodeFrom(opaqueSurface, quality, manager, out, outSize);
    std::optional<base::Data> result;
    if (ok) {
        result = base::Data(out, out + outSize);
    } else {
        error = manager.message;
    }
    std::free(out);
    return result;
}

}  // namespace gfx
