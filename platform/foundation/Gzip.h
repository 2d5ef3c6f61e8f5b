#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/foundation/Value.h"

namespace base {

// gzip compression for exchange files, on zlib.
class Gzip {
public:
    // What inflate does with bytes that carry neither a gzip nor a zlib header.
    enum class Uncompressed {
        Refuse,       // they are an error
        PassThrough,  // they are handed back unchanged (still subject to the size cap)
    };

    // Deflates at the default level and wraps the result in a gzip header and trailer.
    static std::optional<Data> compress(std::span<const std::uint8_t> bytes);
    // Inflates a gzip or zlib stream, recognised by its header. A stream that ends early or fails its check is an
    // error, and so is output larger than maxOutput bytes: a small hostile file must not be able to fill memory.
    // Concatenated gzip members are inflated one after another, as gunzip does.
    static std::optional<Data> decompress(std::span<const std::uint8_t> bytes, std::size_t maxOutput,
                                          Uncompressed uncompressed = Uncompressed::Refuse);
    // Whether the bytes start with a gzip or a zlib header.
    static bool isCompressed(std::span<const std::uint8_t> bytes);
};

}  // namespace base
