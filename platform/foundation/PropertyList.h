#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/foundation/Value.h"

namespace base {

enum class PropertyListFormat { Xml, Binary };

// Reads and writes property lists in their XML and binary forms. A property list holds only nil-free plain
// values: bools, integers, reals, strings, data, dates, arrays and dictionaries. Reading malformed or hostile
// bytes gives nothing and one log line; writing a value that a property list cannot hold (an object, a nil, a
// string with a NUL in it or that is not UTF-8, a date outside the format's range) fails the whole write instead of
// dropping a part. The XML form keeps dates to the whole second; the binary form keeps microseconds.
class PropertyList {
public:
    // Containers nested deeper than this are refused on reading and on writing, so that hostile input cannot
    // exhaust the stack.
    static constexpr int maximumDepth = 512;
    // Files larger than this are not property lists that the program reads.
    static constexpr std::size_t maximumFileSize = 64u << 20;

    // The format is recognised from the bytes.
    static std::optional<Value> read(std::span<const std::uint8_t> bytes);
    static std::optional<Value> readFile(const std::string& path);

    static std::optional<Data> write(const Value& value, PropertyListFormat format);
    // Writes atomically: the old file stays whole when anything fails.
    static bool writeFile(const std::string& path, const Value& value, PropertyListFormat format);
};

}  // namespace base
