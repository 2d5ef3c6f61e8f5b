/*
 * Turns the bytes of a binary property list into a table of decoded objects and answers all later
 * questions from that table. Opening reads the trailer, sizes the table, decodes every object and
 * then measures the nesting; the order matters, because the nesting walk follows references that
 * only decoding has range-checked. Numbers stay as bits in their table entry, while containers and
 * converted text store a start position in the shared `_refs` and `_text`. The accessors test
 * neither index nor kind, so callers must pass a reference from this list and ask for the kind it
 * has. Expanding into values recurses, and ends because opening has refused cycles.
 */
#include "platform/foundation/BinaryPlistReader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace base {

namespace {

constexpr std::size_t kHeader = 8;
// Counted back from the end of the bytes. Its first six bytes are not read; two one-byte widths
// and three 8-byte big-endian numbers follow them.
constexpr std::size_t kTrailer = 32;

// The caller must have checked that `size` bytes are readable and pass at most 8, since more would
// shift the leading bytes out of the result. The bytes 01 2C give (1 << 8) | 0x2C = 300.
std::uint64_t bigEndian(const std::uint8_t* p, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

// Expects a code point that is not a surrogate, which appendUtf16 ensures. U+20AC takes the third
// branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3f)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3f)));
    }
}

// Converts big-endian UTF-16 to UTF-8; false for a NUL or a surrogate without its partner, which no text holds.
bool appendUtf16(std::string& out, const std::uint8_t* p, std::size_t units) {
    for (std::size_t i = 0; i < units; ++i) {
        char32_t unit = static_cast<char32_t>(p[2 * i] << 8 | p[2 * i + 1]);
        if (unit == 0) return false;
        // A low surrogate met here has no high one before it, because the second half of a proper
        // pair is skipped below.
        if (unit >= 0xdc00 && unit <= 0xdfff) return false;
        if (unit >= 0xd800 && unit <= 0xdbff) {
            // Must come before the next unit is read, or a high surrogate at the end would read
            // past the string.
            if (i + 1 == units) return false;
            const char32_t low = static_cast<char32_t>(p[2 * i + 2] << 8 | p[2 * i + 3]);
            if (low < 0xdc00 || low > 0xdfff) return false;
            // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
            ++i;
        }
        appendUtf8(out, unit);
    }
    return true;
}

}  // namespace

// Looks at the six letters only, not at the version digits, so a list of another version still
// counts as binary here and gets its refusal, with a reason, from open.
bool BinaryPlistReader::isBinary(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "bplist", 6) == 0;
}

std::optional<BinaryPlistReader> BinaryPlistReader::open(std::span<const std::uint8_t> bytes, std::string& failure) {
    // The smallest list has 8 + 1 + 32 = 41 bytes. The size is tested first so that the
    // comparison, and the trailer arithmetic below, stay inside the bytes.
    if (bytes.size() < kHeader + kTrailer + 1 || std::memcmp(bytes.data(), "bplist00", kHeader) != 0) {
        failure = "it is not a binary property list of a known version";
        return std::nullopt;
    }
    // References are kept as 32-bit indexes; a list with more objects than that is far beyond any we read.
    if (bytes.size() > std::numeric_limits<Ref>::max()) {
        failure = "it is too large";
        return std::nullopt;
    }
    BinaryPlistReader reader;
    reader._bytes = bytes;
    const std::uint8_t* trailer = bytes.data() + bytes.size() - kTrailer;
    reader._offsetSize = trailer[6];
    reader._refSize = trailer[7];
    const std::uint64_t count = bigEndian(trailer + 8, 8);
    const std::uint64_t top = bigEndian(trailer + 16, 8);
    reader._tableOffset = bigEndian(trailer + 24, 8);
    const std::size_t end = bytes.size() - kTrailer;
    // bigEndian can hold no more than 8 bytes, and a zero offset width would divide by zero in the
    // next check.
    if (reader._offsetSize < 1 || reader._offsetSize > 8 || reader._refSize < 1 || reader._refSize > 8) {
        failure = "its trailer gives impossible widths";
        return std::nullopt;
    }
    // The table offset is compared with `end` before it is subtracted, so the difference cannot
    // wrap. Dividing, rather than multiplying the count, keeps a huge count from overflowing: 10
    // bytes of table with 2-byte offsets allow at most 5 objects.
    if (reader._tableOffset < kHeader + 1 || reader._tableOffset > end || count == 0 ||
        count > (end - reader._tableOffset) / reader._offsetSize || top >= count) {
        failure = "its offset table does not fit the data";
        return std::nullopt;
    }
    // The count is now bounded by the number of bytes, which fits 32 bits, so the cast loses
    // nothing and the resize below is in proportion to the input.
    reader._top = static_cast<Ref>(top);
    reader._objects.resize(static_cast<std::size_t>(count));
    if (!reader.decodeObjects(failure) || !reader.checkNesting(failure)) return std::nullopt;
    return reader;
}

// Fills entry i from the i-th offset in a single pass, then checks the dictionary keys. On failure
// the table is left half filled, and open throws the reader away.
bool BinaryPlistReader::decodeObjects(std::string& failure) {
    const std::uint8_t* b = _bytes.data();
    const std::uint64_t limit = _tableOffset;
    const std::uint64_t count = _objects.size();
    // Honest objects never overlap, so together they fill at most the area between the header and the offset
    // table. Holding a hostile list to the same rule keeps the work of decoding it in proportion to its size,
    // however many entries of the offset table name the same bytes.
    std::uint64_t area = limit - kHeader;
    // Only the sum is tracked, not which bytes were used. With an area of 20, three entries naming
    // the same 9-byte object leave 11, then 2, and the third is refused.
    auto take = [&](std::uint64_t amount) {
        if (amount > area) return false;
        area -= amount;
        return true;
    };
    auto refuse = [&](const char* reason) {
        failure = reason;
        return false;
    };
    // The length of a string, data or container at `at`, and where its contents start; lengths of 15 or more
    // follow the marker as an integer object of 2^n bytes.
    auto extent = [&](std::uint64_t at, std::uint64_t& length, std::uint64_t& start) {
        length = b[at] & 0x0f;
        start = at + 1;
        // The bytes 5F 10 14 mean a string whose length is in one following byte: 0x14 = 20, with
        // the contents starting at `at` + 3.
        if (length != 0x0f) return true;
        // The bound comes first so that the length's own marker is read only inside the object
        // area. Widths stop at 2^3 = 8 bytes, the most bigEndian holds. When this succeeds `start`
        // is never past `limit`, so callers can subtract the two without wrapping.
        if (start >= limit || (b[start] >> 4) != 0x1 || (b[start] & 0x0f) > 3) return false;
        const std::size_t size = std::size_t{1} << (b[start] & 0x0f);
        if (size > limit - start - 1) return false;
        length = bigEndian(b + start + 1, size);
        start += 1 + size;
        return true;
    };
    const std::uint8_t* table = b + _tableOffset;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = bigEndian(table + i * _offsetSize, _offsetSize);
        if (at < kHeader) return refuse("an object lies inside the header");
        if (at >= limit) return refuse("an object lies outside the object area");
        Object& object = _objects[static_cast<std::size_t>(i)];
        const unsigned marker = b[at];
        const unsigned low = marker & 0x0f;
        // Bytes left after the marker. It cannot wrap, because `at` was just shown to be below
        // `limit`.
        const std::uint64_t room = limit - at - 1;
        // The high four bits select the type; the low four give a width, a length or, for
        // booleans, the value itself.
        switch (marker >> 4) {
            case 0x0:
                if (low != 0x8 && low != 0x9) return refuse("it holds a null or an object of an unknown type");
                object.kind = Kind::Bool;
                object.bits = low == 0x9;
                if (!take(1)) return refuse("its objects overlap");
                break;
            case 0x1: {
                if (low > 4) return refuse("it holds an integer of an impossible width");
                const std::size_t size = std::size_t{1} << low;
                if (size > room) return refuse("an integer runs past the object area");
                // Sixteen-byte integers carry the values past 2^63; the low half holds them, as other readers
                // take it.
                object.kind = Kind::Integer;
                // Shorter integers are widened with zeros, so a single byte FF is 255 and not -1.
                // Only the widths of 8 and 16 can give a negative number once integer() casts the
                // bits.
                object.bits = size == 16 ? bigEndian(b + at + 9, 8) : bigEndian(b + at + 1, size);
                if (!take(1 + size)) return refuse("its objects overlap");
                break;
            }
            case 0x2:
            case 0x3: {
                const bool date = marker >> 4 == 0x3;
                if ((date && low != 3) || (!date && low != 2 && low != 3)) {
                    return refuse("it holds a real of an impossible width");
                }
                const std::size_t size = std::size_t{1} << low;
                if (size > room) return refuse("a real runs past the object area");
                double v = 0.0;
                // Both widths end up as a double, so real() needs no record of the original width.
                // The four bytes 3F C0 00 00 become 1.5.
                if (size == 4) {
                    const auto bits = static_cast<std::uint32_t>(bigEndian(b + at + 1, 4));
                    float f = 0.0f;
                    std::memcpy(&f, &bits, 4);
                    v = f;
                } else {
                    const std::uint64_t bits = bigEndian(b + at + 1, 8);
                    std::memcpy(&v, &bits, 8);
                }
                // Applies to dates only; a real may be infinite or not a number.
                if (date && !std::isfinite(v)) return refuse("a date is not a finite time");
                object.kind = date ? Kind::Date : Kind::Real;
                std::memcpy(&object.bits, &v, 8);
                if (!take(1 + size)) return refuse("its objects overlap");
                break;
            }
            case 0x4:
            case 0x5:
            case 0x6: {
                std::uint64_t length = 0;
                std::uint64_t start = 0;
                if (!extent(at, length, start)) return refuse("a length is malformed");
                // UTF-16 lengths count two-byte units, not bytes. The bound below divides by the
                // unit so that a huge length cannot overflow; only after it is the product used.
                const std::uint64_t unit = marker >> 4 == 0x6 ? 2 : 1;
                if (length > (limit - start) / unit) return refuse("a string or data runs past the object area");
                if (!take(start - at + length * unit)) return refuse("its objects overlap");
                object.count = static_cast<std::uint32_t>(length);
                object.bits = start;
                if (marker >> 4 == 0x4) {
                    object.kind = Kind::Data;
                } else if (unit == 1) {
                    object.kind = Kind::String;
                    if (std::memchr(b + start, 0, static_cast<std::size_t>(length)) != nullptr) {
                        return refuse("it holds a string with a NUL character");
                    }
                } else {
                    object.kind = Kind::String;
                    object.converted = true;
                    // Taken before the text is appended, since it marks where this string begins.
                    // An offset is kept because `_text` may move as it grows.
                    object.bits = _text.size();
                    if (!appendUtf16(_text, b + start, static_cast<std::size_t>(length))) {
                        return refuse("it holds a string with a NUL character or that is not UTF-16");
                    }
                    // The count becomes UTF-8 bytes instead of units: a lone U+00E9 is one unit
                    // but two bytes.
                    object.count = static_cast<std::uint32_t>(_text.size() - object.bits);
                }
                break;
            }
            case 0x8: {
                // The marker stores the width less one, so 0x80 has one byte and 0x81 has two.
                const std::size_t size = low + 1;
                if (size > 8) return refuse("it holds a reference of an impossible width");
                if (size > room) return refuse("a reference runs past the object area");
                object.kind = Kind::Uid;
                object.bits = bigEndian(b + at + 1, size);
                if (!take(1 + size)) return refuse("its objects overlap");
                break;
            }
            case 0xA:
            case 0xC:
            case 0xD: {
                std::uint64_t length = 0;
                std::uint64_t start = 0;
                if (!extent(at, length, start)) return refuse("a length is malformed");
                const bool dictionary = marker >> 4 == 0xD;
                // A dictionary's length counts pairs. The doubling may wrap for an absurd length,
                // but the result is not used until the division below has bounded it: 12 bytes
                // left with 2-byte references allow 6 array elements or 3 pairs.
                const std::uint64_t refs = dictionary ? length * 2 : length;
                if (length > (limit - start) / _refSize / (dictionary ? 2 : 1)) {
                    return refuse("a container runs past the object area");
                }
                if (!take(start - at + refs * _refSize)) return refuse("its objects overlap");
                object.kind = dictionary ? Kind::Dictionary : Kind::Array;
                object.count = static_cast<std::uint32_t>(length);
                // Records where this container's run begins before anything is pushed. A
                // dictionary's run holds all its keys and then all its values, which keys() and
                // values() rely on.
                object.bits = _refs.size();
                for (std::uint64_t k = 0; k < refs; ++k) {
                    const std::uint64_t ref = bigEndian(b + start + k * _refSize, _refSize);
                    // Compared with the size of the whole table, so a reference to an object not
                    // yet decoded is accepted. Everything in `_refs` can then index `_objects`
                    // without another test.
                    if (ref >= count) return refuse("a reference points past the end of the object table");
                    _refs.push_back(static_cast<Ref>(ref));
                }
                break;
            }
            default:
                return refuse("it holds an object of an unknown type");
        }
    }
    // Keys are checked once everything is decoded, since a key may come later in the table than its dictionary.
    for (const Object& object : _objects) {
        if (object.kind != Kind::Dictionary) continue;
        // Only the first `count` references of the run are keys; the values after them may be of
        // any kind. Repeated keys are not refused.
        for (std::uint32_t k = 0; k < object.count; ++k) {
            if (_objects[_refs[static_cast<std::size_t>(object.bits) + k]].kind != Kind::String) {
                return refuse("a dictionary key is not a string");
            }
        }
    }
    return true;
}

// Measures the nesting below the top object without recursion. Each container is walked once: its height is
// kept, so a list whose containers name each other many times over costs no more than its references.
bool BinaryPlistReader::checkNesting(std::string& failure) const {
    // Real heights start at 1, which leaves 0 free to mean a container not yet visited.
    constexpr std::uint16_t unseen = 0;
    constexpr std::uint16_t open = std::numeric_limits<std::uint16_t>::max();
    auto isContainer = [&](Ref r) { return _objects[r].kind == Kind::Array || _objects[r].kind == Kind::Dictionary; };
    if (!isContainer(_top)) return true;
    // The height of each container: 1 for one holding no container; `open` while it is being walked.
    std::vector<std::uint16_t> height(_objects.size(), unseen);
    struct Frame {
        Ref ref;
        std::uint32_t next;
        std::uint16_t height;
    };
    std::vector<Frame> stack;
    stack.push_back({_top, 0, 1});
    height[_top] = open;
    while (!stack.empty()) {
        // This reference dies with any push or pop, so the height is copied before the pop below,
        // and code after the push goes through stack.back() again.
        Frame& frame = stack.back();
        const Object& object = _objects[frame.ref];
        const std::uint32_t refs = object.kind == Kind::Dictionary ? object.count * 2 : object.count;
        if (frame.next == refs) {
            height[frame.ref] = frame.height;
            const std::uint16_t done = frame.height;
            stack.pop_back();
            // A parent is one higher than its highest child. For an array in an array in an array,
            // the innermost gets 1, the middle 2 and the outer 3.
            if (!stack.empty() && done + 1 > stack.back().height) {
                stack.back().height = static_cast<std::uint16_t>(done + 1);
            }
            continue;
        }
        // The position advances before a child is pushed, so the parent resumes with its next
        // reference when the child is done.
        const Ref child = _refs[static_cast<std::size_t>(object.bits) + frame.next++];
        if (!isContainer(child)) continue;
        // An open container is still on the stack, so it is an ancestor of this reference or the
        // very container holding it. A finished one is merely shared, which is allowed.
        if (height[child] == open) {
            failure = "a container holds itself";
            return false;
        }
        if (height[child] != unseen) {
            if (height[child] + 1 > frame.height) frame.height = static_cast<std::uint16_t>(height[child] + 1);
        } else {
            // The stack holds the path from the top down to the current container, so its size is
            // the depth already reached.
            if (stack.size() >= static_cast<std::size_t>(maximumDepth)) {
                failure = "containers are nested too deeply";
                return false;
            }
            height[child] = open;
            stack.push_back({child, 0, 1});
        }
        if (stack.back().height > maximumDepth) {
            failure = "containers are nested too deeply";
            return false;
        }
    }
    return true;
}

// Copies the stored bits back into a double. This is right for reals and dates only; an integer's
// bits would come out as an unrelated number.
double BinaryPlistReader::real(Ref ref) const {
    double v = 0.0;
    std::memcpy(&v, &_objects[ref].bits, 8);
    return v;
}

std::optional<Value> BinaryPlistReader::number(Ref ref) const {
    switch (_objects[ref].kind) {
        case Kind::Bool:
            return Value(boolean(ref));
        case Kind::Integer:
            return Value(integer(ref));
        case Kind::Real:
            return Value(real(ref));
        default:
            return std::nullopt;
    }
}

std::string_view BinaryPlistReader::string(Ref ref) const {
    const Object& object = _objects[ref];
    // Converted text lives in the reader and other text in the caller's bytes, so the view lasts
    // only as long as whichever holds it.
    const char* base = object.converted ? _text.data() : reinterpret_cast<const char*>(_bytes.data());
    return {base + object.bits, object.count};
}

std::span<const std::uint8_t> BinaryPlistReader::data(Ref ref) const {
    const Object& object = _objects[ref];
    return _bytes.subspan(static_cast<std::size_t>(object.bits), object.count);
}

std::span<const BinaryPlistReader::Ref> BinaryPlistReader::elements(Ref ref) const {
    const Object& object = _objects[ref];
    return {_refs.data() + object.bits, object.count};
}

// Works because a dictionary's count is its number of pairs and its keys come first in the run.
std::span<const BinaryPlistReader::Ref> BinaryPlistReader::keys(Ref ref) const { return elements(ref); }

std::span<const BinaryPlistReader::Ref> BinaryPlistReader::values(Ref ref) const {
    const Object& object = _objects[ref];
    // Skips the keys. Three pairs starting at index 10 have their keys at 10 to 12 and their
    // values at 13 to 15.
    return {_refs.data() + object.bits + object.count, object.count};
}

std::optional<BinaryPlistReader::Ref> BinaryPlistReader::find(Ref dictionary, std::string_view key) const {
    const std::span<const Ref> names = keys(dictionary);
    // A linear search, so each look-up costs time in proportion to the number of keys.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (string(names[i]) == key) return values(dictionary)[i];
    }
    return std::nullopt;
}

std::optional<Value> BinaryPlistReader::value(std::size_t budget, std::string& failure) const {
    // The budget arrives by value and goes on by reference, so the entire expansion draws on one
    // counter while the caller's number stays unchanged.
    return valueOf(_top, budget, failure);
}

std::optional<Value> BinaryPlistReader::valueOf(Ref ref, std::size_t& budget, std::string& failure) const {
    const Object& object = _objects[ref];
    // An array naming the same 100-byte string twice costs 1 + 101 + 101 = 203, because each copy
    // is charged again.
    const std::size_t cost = 1 + (object.kind == Kind::String || object.kind == Kind::Data ? object.count : 0);
    // Tested before the subtraction, which would otherwise wrap, and before the contents are
    // copied.
    if (cost > budget) {
        failure = "it expands far beyond its own size";
        return std::nullopt;
    }
    budget -= cost;
    switch (object.kind) {
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Real:
            return number(ref);
        case Kind::Date:
            return Value(Date{real(ref)});
        case Kind::String:
            return Value(std::string(string(ref)));
        case Kind::Data: {
            const std::span<const std::uint8_t> bytes = data(ref);
            return Value(Data(bytes.begin(), bytes.end()));
        }
        case Kind::Uid:
            // One such object anywhere below the top refuses the whole expansion, since every
            // level hands the failure upward.
            failure = "it holds an archive reference";
            return std::nullopt;
        case Kind::Array: {
            Array array;
            array.reserve(object.count);
            for (Ref element : elements(ref)) {
                std::optional<Value> v = valueOf(element, budget, failure);
                if (!v) return std::nullopt;
                array.push_back(std::move(*v));
            }
            return Value(std::move(array));
        }
        case Kind::Dictionary: {
            Dictionary dictionary;
            const std::span<const Ref> names = keys(ref);
            const std::span<const Ref> items = values(ref);
            for (std::size_t i = 0; i < names.size(); ++i) {
                std::optional<Value> v = valueOf(items[i], budget, failure);
                if (!v) return std::nullopt;
                // When a key is repeated the last value wins here, whereas find() returns the
                // first.
                dictionary.insert_or_assign(std::string(string(names[i])), std::move(*v));
            }
            return Value(std::move(dictionary));
        }
    }
    // Every kind has a case that returns, so control does not get here for an entry made by
    // decodeObjects.
    return std::nullopt;
}

}  // namespace base
