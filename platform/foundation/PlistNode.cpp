/*
 * Moves data between libplist trees and the foundation's own types, and tests whether text and
 * dates fit the format before they are stored. parseXml puts the bytes through its own checks
 * before libplist sees them and returns a tree that its Node frees; serialize goes the other way
 * and leaves the tree with the caller. The remaining functions are small conversions used node by
 * node while a tree is read or built. Nothing here keeps state between calls.
 */
#include "platform/foundation/PlistNode.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"

namespace base::plist {

namespace {

// The XML reader of libplist recurses. Counting opening and closing container tags is enough to bound
// it: text that merely looks like a tag (inside a comment) can only make the count larger, never smaller.
bool xmlNestingExceeds(std::span<const std::uint8_t> bytes, int limit) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int depth = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        const bool closing = rest.starts_with('/');
        const std::string_view name = closing ? rest.substr(1) : rest;
        std::size_t length = 0;
        if (name.starts_with("array"))
            length = 5;
        else if (name.starts_with("dict"))
            length = 4;
        else if (name.starts_with("plist"))
            length = 5;
        if (length == 0 || name.size() == length) continue;
        const char after = name[length];
        // The name must end here, so that a longer tag such as <arrays> is not taken for <array>.
        if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\n' && after != '\r') continue;
        if (closing) {
            --depth;
            continue;
        }
        const std::size_t close = name.find('>');
        // A self-closing tag such as <dict/> opens nothing that a later tag would close, so it
        // adds no depth.
        if (close != std::string_view::npos && close > 0 && name[close - 1] == '/') continue;
        if (++depth > limit) return true;
    }
    return false;
}

}  // namespace

Node parseXml(std::span<const std::uint8_t> bytes, const char* what) {
    if (bytes.empty()) {
        log("Error: %s is empty", what);
        return nullptr;
    }
    // libplist takes the length as 32 bits; a larger size would wrap in the cast below and only
    // part of the input would be parsed.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        log("Error: %s is too large (%zu bytes)", what, bytes.size());
        return nullptr;
    }
    if (xmlNestingExceeds(bytes, maximumDepth)) {
        log("Error: %s is nested too deeply", what);
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    // root keeps its null when parsing yields no tree, so this one test covers every parse
    // failure.
    if (root == nullptr) {
        log("Error: %s is not a readable property list", what);
        return nullptr;
    }
    return Node(root);
}

std::optional<Data> serialize(plist_t node, bool binary) {
    char* out = nullptr;
    std::uint32_t length = 0;
    if (binary) {
        plist_to_bin(node, &out, &length);
    } else {
        plist_to_xml(node, &out, &length);
    }
    if (out == nullptr) return std::nullopt;
    // The buffer belongs to libplist. Its bytes are copied out first, then it is released with the
    // function that matches the format.
    Data bytes(reinterpret_cast<const std::uint8_t*>(out), reinterpret_cast<const std::uint8_t*>(out) + length);
    if (binary) {
        plist_to_bin_free(out);
    } else {
        plist_to_xml_free(out);
    }
    return bytes;
}

std::optional<std::string> stringOf(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    // The pointer form keeps a string whole even when a binary list puts a NUL inside it, where the copying
    // accessor of libplist would stop at an assertion.
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    // A string node without text is an empty string, which callers can tell from the nullopt of a
    // node of another type.
    if (text == nullptr) return std::string();
    return std::string(text, static_cast<std::size_t>(length));
}

std::int64_t integerOf(plist_t node) {
    std::uint64_t bits = 0;
    plist_get_uint_val(node, &bits);
    // Reads the pattern as two's complement: a node with all 64 bits set gives -1.
    return static_cast<std::int64_t>(bits);
}

bool storableText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c == 0) return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The lead byte gives the sequence length and the smallest code point it may carry, which rules out
        // overlong forms; surrogates and code points past U+10FFFF are not text either.
        std::size_t length = 0;
        char32_t point = 0;
        char32_t smallest = 0;
        if ((c & 0xe0) == 0xc0) {
            length = 2, point = c & 0x1f, smallest = 0x80;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3, point = c & 0x0f, smallest = 0x800;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4, point = c & 0x07, smallest = 0x10000;
        } else {
            // Neither ASCII nor a lead byte: a stray continuation byte such as 0x80, or a value
            // from 0xf8 up.
            return false;
        }
        // A sequence cut off by the end of the text is refused before the loop reads past it.
        if (static_cast<std::size_t>(end - p) < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
            // Each continuation byte adds six bits. For e2 82 ac the point grows from 0x2 to 0x82
            // to 0x20ac, which is above the smallest allowed 0x800 and passes; c0 af gives 0x2f,
            // below 0x80, and is refused.
            point = (point << 6) | (p[i] & 0x3f);
        }
        if (point < smallest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return false;
        p += length;
    }
    return true;
}

std::optional<Value> numberOf(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN:
            return Value(plist_bool_val_is_true(node) != 0);
        case PLIST_UINT:
            return Value(integerOf(node));
        case PLIST_REAL: {
            double v = 0.0;
            plist_get_real_val(node, &v);
            return Value(v);
        }
        default:
            return std::nullopt;
    }
}

bool dateToParts(Date date, std::int32_t& seconds, std::int32_t& microseconds) {
    const double t = date.secondsSinceReferenceDate;
    // NaN would slip through the range test below, since both comparisons are false for it, and
    // then reach the integer casts.
    if (!std::isfinite(t)) return false;
    // floor rather than truncation keeps the microseconds from going negative: -0.25 becomes -1
    // second and 750000 microseconds, which dateFromParts adds up to -0.25 again.
    double whole = std::floor(t);
    double micros = std::round((t - whole) * 1e6);
    // Rounding can fill a whole second: 1.9999999 gives 1 and 1000000, which is carried to 2 and
    // 0.
    if (micros >= 1e6) {
        whole += 1.0;
        micros -= 1e6;
    }
    // Tested after the carry, which can itself push the seconds past the 32-bit maximum. On
    // failure the two outputs are left as they were.
    if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    seconds = static_cast<std::int32_t>(whole);
    microseconds = static_cast<std::int32_t>(micros);
    return true;
}

Date dateFromParts(std::int32_t seconds, std::int32_t microseconds) {
    return Date{static_cast<double>(seconds) + static_cast<double>(microseconds) / 1e6};
}

}  // namespace base::plist
