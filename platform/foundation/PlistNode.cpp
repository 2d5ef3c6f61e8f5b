#include "platform/foundation/PlistNode.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"

namespace base::plist {

namespace {

std::uint64_t bigEndian(const std::uint8_t* p, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

// The trailer of a binary list: where the object table lies and how wide its entries are. Only lists whose
// table fits the data are walked here; the rest are left to libplist's own checks, which refuse them.
struct BinaryLayout {
    std::span<const std::uint8_t> bytes;
    std::size_t offsetSize = 0;
    std::size_t refSize = 0;
    std::uint64_t count = 0;
    std::uint64_t top = 0;
    std::uint64_t tableOffset = 0;

    static std::optional<BinaryLayout> of(std::span<const std::uint8_t> b) {
        constexpr std::size_t kTrailer = 32;
        if (b.size() < 8 + kTrailer) return std::nullopt;
        const std::uint8_t* trailer = b.data() + b.size() - kTrailer;
        BinaryLayout layout{b,
                            trailer[6],
                            trailer[7],
                            bigEndian(trailer + 8, 8),
                            bigEndian(trailer + 16, 8),
                            bigEndian(trailer + 24, 8)};
        const std::size_t end = b.size() - kTrailer;
        if (layout.offsetSize < 1 || layout.offsetSize > 8 || layout.refSize < 1 || layout.refSize > 8 ||
            layout.tableOffset > end || layout.count > (end - layout.tableOffset) / layout.offsetSize) {
            return std::nullopt;
        }
        return layout;
    }

    // The object's offset, or nothing when it lies outside the object area.
    std::optional<std::uint64_t> offset(std::uint64_t index) const {
        if (index >= count) return std::nullopt;
        const std::uint64_t at = bigEndian(bytes.data() + tableOffset + index * offsetSize, offsetSize);
        if (at < 8 || at >= tableOffset) return std::nullopt;
        return at;
    }

    // The element count of the object at `at` and where its contents start; lengths of 15 or more follow the
    // marker as an integer object of 2^n bytes.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> extent(std::uint64_t at) const {
        std::uint64_t length = bytes[at] & 0x0f;
        std::uint64_t start = at + 1;
        if (length == 0x0f) {
            if (start >= tableOffset || (bytes[start] >> 4) != 0x1 || (bytes[start] & 0x0f) > 3) return std::nullopt;
            const std::size_t size = std::size_t{1} << (bytes[start] & 0x0f);
            if (start + 1 + size > tableOffset) return std::nullopt;
            length = bigEndian(bytes.data() + start + 1, size);
            start += 1 + size;
        }
        return std::pair{length, start};
    }
};

// libplist stops at an assertion when it hands out a key or string that has a NUL inside it, and a damaged
// or hostile binary list can hold one, so such lists are refused before libplist is asked for their strings.
bool binaryStringHoldsNul(const BinaryLayout& layout) {
    for (std::uint64_t i = 0; i < layout.count; ++i) {
        const std::optional<std::uint64_t> at = layout.offset(i);
        if (!at) continue;
        const unsigned kind = layout.bytes[*at] >> 4;
        if (kind != 0x5 && kind != 0x6) continue;
        const auto extent = layout.extent(*at);
        if (!extent) continue;
        const auto [length, start] = *extent;
        const std::uint64_t unit = kind == 0x6 ? 2 : 1;
        if (length > (layout.tableOffset - start) / unit) continue;
        for (std::uint64_t k = 0; k < length; ++k) {
            const std::uint8_t* c = layout.bytes.data() + start + k * unit;
            if (c[0] == 0 && (unit == 1 || c[1] == 0)) return true;
        }
    }
    return false;
}

// libplist reads containers by recursion, so a list nested deep enough overflows its stack. This measures
// the nesting from the top object without recursion, following array, set and dictionary references.
bool binaryNestingExceeds(const BinaryLayout& layout, int limit) {
    struct Frame {
        std::uint64_t index;
        std::uint64_t next;  // the next reference to follow
        std::uint64_t refs;  // how many references the container holds
        std::uint64_t start;
    };
    std::vector<Frame> stack;
    std::vector<bool> done(static_cast<std::size_t>(layout.count), false);
    auto push = [&](std::uint64_t index) {
        const std::optional<std::uint64_t> at = layout.offset(index);
        if (!at || done[static_cast<std::size_t>(index)]) return;
        const unsigned kind = layout.bytes[*at] >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return;
        const auto extent = layout.extent(*at);
        if (!extent) return;
        const std::uint64_t refs = kind == 0xD ? extent->first * 2 : extent->first;
        if (refs > (layout.tableOffset - extent->second) / layout.refSize) return;
        stack.push_back({index, 0, refs, extent->second});
    };
    push(layout.top);
    while (!stack.empty()) {
        if (stack.size() > static_cast<std::size_t>(limit)) return true;
        Frame& frame = stack.back();
        if (frame.next == frame.refs) {
            done[static_cast<std::size_t>(frame.index)] = true;
            stack.pop_back();
            continue;
        }
        const std::uint64_t ref =
            bigEndian(layout.bytes.data() + frame.start + frame.next * layout.refSize, layout.refSize);
        ++frame.next;
        push(ref);
    }
    return false;
}

// The XML reader of libplist recurses as well. Counting opening and closing container tags is enough to bound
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
        if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\n' && after != '\r') continue;
        if (closing) {
            --depth;
            continue;
        }
        const std::size_t close = name.find('>');
        if (close != std::string_view::npos && close > 0 && name[close - 1] == '/') continue;
        if (++depth > limit) return true;
    }
    return false;
}

}  // namespace

Node parse(std::span<const std::uint8_t> bytes, const char* what) {
    if (bytes.empty()) {
        log("Error: %s is empty", what);
        return nullptr;
    }
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        log("Error: %s is too large (%zu bytes)", what, bytes.size());
        return nullptr;
    }
    if (plist_is_binary(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()))) {
        if (const std::optional<BinaryLayout> layout = BinaryLayout::of(bytes)) {
            if (binaryStringHoldsNul(*layout)) {
                log("Error: %s holds a string with a NUL character", what);
                return nullptr;
            }
            if (binaryNestingExceeds(*layout, maximumDepth)) {
                log("Error: %s is nested too deeply", what);
                return nullptr;
            }
        }
    } else if (xmlNestingExceeds(bytes, maximumDepth)) {
        log("Error: %s is nested too deeply", what);
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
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
    if (text == nullptr) return std::string();
    return std::string(text, static_cast<std::size_t>(length));
}

std::int64_t integerOf(plist_t node) {
    std::uint64_t bits = 0;
    plist_get_uint_val(node, &bits);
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
            return false;
        }
        if (static_cast<std::size_t>(end - p) < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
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
    if (!std::isfinite(t)) return false;
    double whole = std::floor(t);
    double micros = std::round((t - whole) * 1e6);
    if (micros >= 1e6) {
        whole += 1.0;
        micros -= 1e6;
    }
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
