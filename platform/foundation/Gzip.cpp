#include "platform/foundation/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

#include "platform/foundation/Log.h"

namespace base {

namespace {

// zlib counts in uInt, so longer buffers go through in slices of this size.
constexpr std::size_t sliceLimit = std::numeric_limits<uInt>::max();
constexpr std::size_t outputChunk = 64 * 1024;

constexpr int gzipWindowBits = 15 + 16;    // the largest window, with a gzip wrapper
constexpr int detectWindowBits = 15 + 32;  // the largest window, gzip or zlib wrapper recognised by its header

bool isGzipHeader(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

bool isZlibHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return false;
    const unsigned cmf = bytes[0], flg = bytes[1];
    return (cmf & 0x0f) == Z_DEFLATED && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

// Ends a deflate or inflate stream however the function leaves.
template <int (*End)(z_streamp)>
struct StreamGuard {
    z_stream* stream;
    ~StreamGuard() { End(stream); }
};

void feed(z_stream& stream, std::span<const std::uint8_t>& rest) {
    if (stream.avail_in != 0 || rest.empty()) return;
    const std::size_t take = std::min(rest.size(), sliceLimit);
    stream.next_in = const_cast<Bytef*>(rest.data());
    stream.avail_in = static_cast<uInt>(take);
    rest = rest.subspan(take);
}

// Inflates a gzip or zlib stream (concatenated gzip members one after the other, as gunzip reads them), handing
// each piece of output to the sink, which may stop the work by answering false. False for a damaged or short
// stream, with one log line.
template <typename Sink>
bool inflateStream(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> buffer, Sink&& sink) {
    z_stream stream{};
    if (inflateInit2(&stream, detectWindowBits) != Z_OK) {
        log("Error: could not start inflating: %s", stream.msg ? stream.msg : "out of memory");
        return false;
    }
    StreamGuard<inflateEnd> guard{&stream};

    std::span<const std::uint8_t> rest = bytes;
    for (;;) {
        feed(stream, rest);
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - stream.avail_out;
        if (produced && !sink(buffer.first(produced))) return false;

        if (status == Z_STREAM_END) {
            // Anything after the end that is not another gzip member is ignored.
            const std::span<const std::uint8_t> after(stream.next_in, stream.avail_in);
            if (isGzipHeader(after) || (after.empty() && isGzipHeader(rest))) {
                if (inflateReset(&stream) != Z_OK) return false;
                continue;
            }
            return true;
        }
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && rest.empty()) {
            log("Error: could not inflate: the compressed data ends early");
            return false;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            log("Error: could not inflate: %s", stream.msg ? stream.msg : "the data is damaged");
            return false;
        }
        if (status == Z_OK && stream.avail_in == 0 && rest.empty() && stream.avail_out != 0) {
            // All input consumed, room left, and still no end of stream: the stream was cut short.
            log("Error: could not inflate: the compressed data ends early");
            return false;
        }
    }
}

}  // namespace

bool Gzip::isCompressed(std::span<const std::uint8_t> bytes) { return isGzipHeader(bytes) || isZlibHeader(bytes); }

std::optional<Data> Gzip::compress(std::span<const std::uint8_t> bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        log("Error: could not start gzip compression: %s", stream.msg ? stream.msg : "out of memory");
        return std::nullopt;
    }
    StreamGuard<deflateEnd> guard{&stream};

    Data out;
    std::span<const std::uint8_t> rest = bytes;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        feed(stream, rest);
        const int flush = rest.empty() ? Z_FINISH : Z_NO_FLUSH;
        const std::size_t used = out.size();
        out.resize(used + outputChunk);
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(outputChunk);
        status = deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            log("Error: gzip compression failed: %s", stream.msg ? stream.msg : "unknown error");
            return std::nullopt;
        }
    }
    return out;
}

std::optional<Data> Gzip::decompress(std::span<const std::uint8_t> bytes, std::size_t maxOutput,
                                     Uncompressed uncompressed) {
    if (!isCompressed(bytes)) {
        if (uncompressed == Uncompressed::Refuse) {
            log("Error: could not inflate %zu bytes: they are not gzip or zlib data", bytes.size());
            return std::nullopt;
        }
        if (bytes.size() > maxOutput) {
            log("Error: %zu uncompressed bytes are more than the %zu allowed", bytes.size(), maxOutput);
            return std::nullopt;
        }
        return Data(bytes.begin(), bytes.end());
    }

    // The stream is inflated twice: once only to count what it gives, in a small buffer, and once into a buffer of
    // exactly that size. A stream that gives more than the cap is refused without the memory ever being taken, and
    // one within it is held once, never in a growing buffer that is copied as it doubles.
    std::size_t total = 0;
    std::array<std::uint8_t, outputChunk> scratch;
    const bool counted = inflateStream(bytes, scratch, [&](std::span<const std::uint8_t> piece) {
        total += piece.size();
        if (total <= maxOutput) return true;
        log("Error: inflated data is larger than the %zu bytes allowed", maxOutput);
        return false;
    });
    if (!counted) return std::nullopt;
    Data out;
    out.reserve(total);
    inflateStream(bytes, scratch, [&](std::span<const std::uint8_t> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    });
    return out;
}

}  // namespace base
