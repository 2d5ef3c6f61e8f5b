#include "platform/graphics/PNGCodec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace gfx {

namespace {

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

void putBigEndian(base::Data& out, std::uint32_t v) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                   static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

// A chunk: its length, type and data, and the CRC of the type and data.
void putChunk(base::Data& out, const char type[4], const std::uint8_t* data, std::size_t length) {
    putBigEndian(out, static_cast<std::uint32_t>(length));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (length > 0) out.insert(out.end(), data, data + length);
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + length));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Rows are deflated in bands of this many, each band on its own, so that a large picture's bands can be deflated
// on several threads. The bands depend only on the picture, so the bytes are the same on every machine.
constexpr int kBandRows = 128;

// Deflate at level 3 rather than zlib's default 6. Measured on the export pictures of the templates and of a busy
// drawing of a thousand items, and on the contact sheet of the program's own pictures: level 3 encodes them in
// about 0.37 of the time for about 1.33 times the bytes. Levels 1 and 2 are no faster on such pictures and larger;
// level 4 already costs nearly as much as 6, and filters or zlib's run-length mode only add time or bytes.
constexpr int kLevel = 3;

struct Band {
    base::Data deflated;
    uLong adler = 1;
    std::size_t rawBytes = 0;
    bool ok = false;
};

// The band's rows, each behind its filter byte (none: diagrams deflate smaller unfiltered than with libpng's
// adaptive filters, and in half the time), as raw deflate blocks that end on a byte boundary, the last band's
// block marked final.
void deflateBand(const unsigned char* pixels, int stride, int width, bool alpha, int firstRow, int rows, bool last,
                 Band& band) {
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    std::vector<std::uint8_t> raw(rowBytes * static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* row = raw.data() + rowBytes * static_cast<std::size_t>(y);
        row[0] = 0;
        convertRow(pixels + static_cast<std::ptrdiff_t>(firstRow + y) * stride, width, alpha, row + 1);
    }
    band.rawBytes = raw.size();
    band.adler = adler32(1L, raw.data(), static_cast<uInt>(raw.size()));
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    band.deflated.resize(deflateBound(&stream, static_cast<uLong>(raw.size())) + 16);
    stream.next_in = raw.data();
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = band.deflated.data();
    stream.avail_out = static_cast<uInt>(band.deflated.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = (last ? result == Z_STREAM_END : result == Z_OK) && stream.avail_in == 0;
    band.deflated.resize(stream.total_out);
    deflateEnd(&stream);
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
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        error = "the picture is empty";
        return std::nullopt;
    }

    std::vector<Band> bands(static_cast<std::size_t>((height + kBandRows - 1) / kBandRows));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t b; (b = next.fetch_add(1)) < bands.size();) {
            const int first = static_cast<int>(b) * kBandRows;
            deflateBand(pixels, stride, width, alpha, first, std::min(kBandRows, height - first), b + 1 == bands.size(),
                        bands[b]);
        }
    };
    const std::size_t threads =
        std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), bands.size()});
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();

    // The zlib stream: its header (deflate with a 32 KB window, the level's class "fast"), the bands' blocks one
    // after the other, and the Adler-32 of all the rows.
    base::Data stream = {0x78, 0x5E};
    uLong adler = 1;
    for (const Band& band : bands) {
        if (!band.ok) {
            error = "the picture could not be compressed";
            return std::nullopt;
        }
        stream.insert(stream.end(), band.deflated.begin(), band.deflated.end());
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
    }
    putBigEndian(stream, static_cast<std::uint32_t>(adler));

    base::Data out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(stream.size() + 64 + stream.size() / (1 << 20) * 12);
    // 8 bits a channel, RGBA or RGB, deflate, adaptive filtering's method (each row says its filter), no interlace.
    std::array<std::uint8_t, 13> header{};
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    for (int i = 0; i < 4; ++i) {
        header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        header[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    header[8] = 8;
    header[9] = alpha ? 6 : 2;
    putChunk(out, "IHDR", header.data(), header.size());
    // The image data in chunks of at most a megabyte, as readers expect them to be moderate.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    for (std::size_t at = 0; at < stream.size(); at += kChunk)
        putChunk(out, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace gfx
